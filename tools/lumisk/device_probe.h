// Whether a Vulkan device that is not a CPU can blur, asked so that the
// answer leaves nothing behind in the process that asked.
#pragma once

namespace lumisk_tool {

// True when d3d11vk::HasHardwareDevice would say so. The instance it takes
// loads every Vulkan driver there is, and some never unload (lavapipe's LLVM
// alone is some 45 MB resident): where the process has one thread, so that a
// fork is safe, a child asks instead.
bool HardwareDeviceExists();

}  // namespace lumisk_tool
