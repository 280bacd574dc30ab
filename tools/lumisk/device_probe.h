// Whether a Vulkan device that is not a CPU can blur, asked so that the
// answer leaves nothing behind in the process that asked.
#pragma once

#include <sys/types.h>

#include <optional>

namespace lumisk_tool {

// The question d3d11vk::HasHardwareDevice answers, asked from the moment this
// is made. The instance it takes loads every Vulkan driver there is, and some
// never unload (lavapipe's LLVM alone is some 45 MB resident): where the
// process has one thread, so that a fork is safe, a child asks instead, while
// the process goes on.
class HardwareDeviceQuestion {
 public:
  HardwareDeviceQuestion();
  HardwareDeviceQuestion(const HardwareDeviceQuestion&) = delete;
  HardwareDeviceQuestion& operator=(const HardwareDeviceQuestion&) = delete;
  // Stops a child whose answer no one took.
  ~HardwareDeviceQuestion();

  // Waits for the child's answer, or asks here where there is no child.
  bool Answer();

 private:
  pid_t child_ = -1;
  std::optional<bool> answer_;
};

}  // namespace lumisk_tool
