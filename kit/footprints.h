// The library's footprints as the programs that drive it know them: each with
// its name and the frame call that gives it. The tool, the tests, the bench
// and the fuzzer take this list; none keeps its own.
#pragma once

#include <optional>
#include <ostream>
#include <span>
#include <string_view>

#include "lumisk.h"

namespace kit {

enum class Footprint { kTent, kBox, kBlock };

struct FootprintEntry {
  Footprint footprint;
  const char* name;       // "tent", as the tool's --variant takes it
  const char* frameCall;  // "Lumisk_Render"
  ORBIQ::LUMISK_RETURN_CODE (*render)(const ORBIQ::LUMISK_DESC&);
};

// Every footprint, in the order of the enumeration.
std::span<const FootprintEntry> Footprints();
// The same as values, for loops and parameterised tests.
std::span<const Footprint> AllFootprints();

const FootprintEntry& EntryFor(Footprint footprint);
const char* NameOf(Footprint footprint);
std::optional<Footprint> FootprintNamed(std::string_view name);

// Writes the footprint's name.
std::ostream& operator<<(std::ostream& out, Footprint footprint);

// The footprint's frame call with desc.
ORBIQ::LUMISK_RETURN_CODE Render(Footprint footprint, const ORBIQ::LUMISK_DESC& desc);

}  // namespace kit
