// Limits of the Vulkan devices the layer may run on, for callers that size
// their work to them before creating anything.
#pragma once

#include <cstdint>

namespace kit {

// The smallest maxStorageBufferRange of the machine's Vulkan devices: the most
// bytes of a buffer a kernel may bind on whichever of them the layer picks.
// D3D11's guaranteed 128 MiB when Vulkan reports no device.
uint64_t SmallestStorageBufferRange();

}  // namespace kit
