// The passes of a frame as the library plans it for a set of options, each
// recorded alone with the bindings and parameters the frame gives it, so
// that each can be timed alone. Pass 0 is the clear of the grids the spread
// adds into; pass i is step i - 1 of the library's plan: the spread, the
// integrations and the resolve.
#pragma once

#include <string>

#include "frame.h"
#include "lumisk.h"

namespace bench {

// The library's reading of the options; the benchmark cannot go on without it.
ORBIQ::FrameRequest RequestFor(const ORBIQ::LUMISK_OPTIONS& options);

int PassCount(const ORBIQ::LUMISK_OPTIONS& options);

// "clear", or the step's kernel after its place in the plan: "1:SpreadTentCS".
std::string PassName(const ORBIQ::LUMISK_OPTIONS& options, int pass);

// Records the pass; it reads what the passes before it left in the grids.
void RecordPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options, int pass);

}  // namespace bench
