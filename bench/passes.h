// One pass of a frame recorded on its own, with the bindings and parameters
// the frame gives it, so that each pass can be timed alone.
#pragma once

#include "frame.h"
#include "lumisk.h"

namespace bench {

enum class Pass { kClear, kSpread, kIntegrateFirst, kIntegrateSecond, kResolve };

const char* PassName(Pass pass);

// The pass of the variant's frame; it reads what the previous pass of a frame
// left in the accumulation buffers. kClear is the clear of accumulationA that
// precedes the spread.
void RecordPass(const ORBIQ::LUMISK_DESC& desc, ORBIQ::Variant variant, Pass pass);

}  // namespace bench
