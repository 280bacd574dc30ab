// A reference image blurred by the CPU engine through its public entry
// points, for the tests that hold it to the reference and to the Vulkan path.
#pragma once

#include <stdint.h>

#include <array>
#include <vector>

#include "lumisk.h"
#include "reference_dof.h"

namespace cpu_test {

// On `threads` threads, 0 for one a core. A pixel the engine leaves unwritten
// stays -7 in every channel.
std::vector<std::array<float, 4>> CpuBlur(const reference::Image& image,
                                          const reference::Settings& settings,
                                          const ORBIQ::LUMISK_OPTIONS& options, uint32_t threads);

}  // namespace cpu_test
