// The library's footprints as the programs that drive it know them: each with
// what the library says of it (Lumisk_GetFootprintInfo: its name, its
// description, its grids, whether occlusion cuts it and whether it blends
// radii) and the frame call that gives it. The tool, the tests, the bench and
// the fuzzer take this list; none keeps its own.
#pragma once

#include <span>

#include "lumisk.h"

namespace kit {

using Footprint = ORBIQ::LUMISK_FOOTPRINT;

struct FootprintEntry {
  Footprint footprint;
  const char* name;  // "tent", as the library names it and the tool's --variant takes it
  ORBIQ::LUMISK_FOOTPRINT_INFO info;
  // The call of its own that gives the footprint with 32-bit sums and gamma,
  // and its name; null for a footprint only Lumisk_RenderWithOptions gives.
  const char* frameCall;
  ORBIQ::LUMISK_RETURN_CODE (*render)(const ORBIQ::LUMISK_DESC&);
};

// Every footprint the library knows, in the order of the enumeration.
std::span<const FootprintEntry> Footprints();
// The same as values, for loops and parameterised tests.
std::span<const Footprint> AllFootprints();
// Those with a frame call of their own (tent, box, block): the ones a
// Lumisk_Resize has the grids for.
std::span<const Footprint> FrameCallFootprints();

const FootprintEntry& EntryFor(Footprint footprint);
const char* NameOf(Footprint footprint);

// Of the footprints with grids of fixed planes, the one whose frames bind the
// most grids: a resize for it holds every such footprint's frames.
Footprint MostGridsFootprint();

// The footprint's frame call with desc, or Lumisk_RenderWithOptions for one
// without: 32-bit sums, gamma.
ORBIQ::LUMISK_RETURN_CODE Render(Footprint footprint, const ORBIQ::LUMISK_DESC& desc);

// Options for the footprint at a precision and in an encoding, in one field
// or in near and far fields.
ORBIQ::LUMISK_OPTIONS OptionsFor(Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                                 ORBIQ::LUMISK_ENCODING encoding,
                                 ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE,
                                 ORBIQ::LUMISK_OCCLUSION occlusion = ORBIQ::LUMISK_OCCLUSION_OFF,
                                 ORBIQ::LUMISK_ALPHA alpha = ORBIQ::LUMISK_ALPHA_OFF);

// Options whose resize makes the grids of every footprint's frames in those
// fields, at that precision, with occlusion in near and far fields, and with
// alpha or without: the polygon's with the most planes, where the library
// has one, whose planes are the other footprints' grids too.
ORBIQ::LUMISK_OPTIONS OptionsForEveryFootprint(ORBIQ::LUMISK_PRECISION precision,
                                               ORBIQ::LUMISK_FIELDS fields,
                                               ORBIQ::LUMISK_ALPHA alpha = ORBIQ::LUMISK_ALPHA_OFF);

// Lumisk_ResizeWithOptions with the grids of every frame at that precision, in
// one field or two, with alpha or without.
ORBIQ::LUMISK_RETURN_CODE ResizeForEveryFootprint(
    const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_PRECISION precision,
    ORBIQ::LUMISK_ALPHA alpha = ORBIQ::LUMISK_ALPHA_OFF);

}  // namespace kit
