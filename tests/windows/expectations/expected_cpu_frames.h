// The CPU engine of this build on the test frames, with every frame option:
// what lumisk.dll's engine must give under Wine.
#pragma once

#include <stdint.h>

#include <string>

#include "cpu_frames_file.h"

namespace wine_check {

// On `threads` threads; false, with why, when the engine refuses a frame.
bool RenderExpectedCpuFrames(uint32_t threads, CpuFrames& frames, std::string& error);

}  // namespace wine_check
