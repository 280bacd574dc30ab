// The frames the CPU engine renders on both sides: small, odd-sized and
// deterministic, with what the engine must get right at the edges of its
// rows, bands and fields.
#pragma once

#include <vector>

#include "cpu_frames_file.h"

namespace wine_check {

// Each frame's inputs, the same at every run.
std::vector<CpuFrame> TestFrames();

}  // namespace wine_check
