#include "effect.h"

#include <cstdlib>

#include "cpu_effect.h"
#include "device_probe.h"
#include "gpu_effect.h"

namespace lumisk_tool {

Device ChosenDevice(Device device) {
  // With auto, a Vulkan device is asked for only where one that is not a CPU
  // exists or the user picked one; lavapipe runs the kernels far slower than
  // the CPU engine runs the same sums.
  if (device != Device::kAuto) return device;
  return std::getenv("LUMISK_VK_DEVICE") || HardwareDeviceExists() ? Device::kVulkan : Device::kCpu;
}

std::unique_ptr<Effect> MakeEffect(Device device, uint32_t threads) {
  if (ChosenDevice(device) == Device::kVulkan) return std::make_unique<GpuEffect>();
  return std::make_unique<CpuEffect>(threads);
}

}  // namespace lumisk_tool
