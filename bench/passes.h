// The passes of a footprint's frame as the library plans them, each recorded
// alone with the bindings and parameters the frame gives it, so that each
// can be timed alone. Pass 0 is the clear of the grids the spread adds into;
// pass i is step i - 1 of the library's plan: the spread, the integrations
// and the resolve.
#pragma once

#include <string>

#include "footprint.h"
#include "lumisk.h"

namespace bench {

int PassCount(const ORBIQ::Footprint& footprint);

// "clear", or the step's kernel after its place in the plan: "1:SpreadTentCS".
std::string PassName(const ORBIQ::Footprint& footprint, int pass);

// Records the pass; it reads what the passes before it left in the grids.
void RecordPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::Footprint& footprint, int pass);

// The library's footprint of that name; the benchmark cannot go on without it.
const ORBIQ::Footprint& LibraryFootprint(const char* name);

}  // namespace bench
