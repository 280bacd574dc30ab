#include "effect.h"

#include <cstdlib>

#include "cpu_effect.h"
#include "gpu_effect.h"

namespace lumisk_tool {

DeviceChoice::DeviceChoice(Device requested) : requested_(requested) {
  // With auto, a Vulkan device is asked for only where one that is not a CPU
  // exists or the user picked one; lavapipe runs the kernels far slower than
  // the CPU engine runs the same sums.
  if (requested == Device::kAuto && !std::getenv("LUMISK_VK_DEVICE"))
    question_ = std::make_unique<HardwareDeviceQuestion>();
}

Device DeviceChoice::Chosen() {
  if (requested_ != Device::kAuto) return requested_;
  return !question_ || question_->Answer() ? Device::kVulkan : Device::kCpu;
}

std::unique_ptr<Effect> MakeEffect(Device device, uint32_t threads) {
  if (DeviceChoice(device).Chosen() == Device::kVulkan) return std::make_unique<GpuEffect>();
  return std::make_unique<CpuEffect>(threads);
}

}  // namespace lumisk_tool
