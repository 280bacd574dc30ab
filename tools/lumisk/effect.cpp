#include "effect.h"

#include <cstdlib>

#include "cpu_effect.h"
#include "d3d11_vulkan.h"
#include "gpu_effect.h"

namespace lumisk_tool {

std::unique_ptr<Effect> MakeEffect(Device device, uint32_t threads) {
  // With auto, a Vulkan device is asked for only where one that is not a CPU
  // exists or the user picked one; lavapipe runs the kernels far slower than
  // the CPU engine runs the same sums.
  const bool vulkan = device == Device::kVulkan ||
                      (device == Device::kAuto &&
                       (std::getenv("LUMISK_VK_DEVICE") || d3d11vk::HasHardwareDevice()));
  if (vulkan) return std::make_unique<GpuEffect>();
  return std::make_unique<CpuEffect>(threads);
}

}  // namespace lumisk_tool
