// Process-wide bookkeeping shared by every device: live objects, validation
// messages, pipeline-cache files and the fault-injection switch.
#pragma once

#include <cstdint>

namespace d3d11vk {

void CountObjectCreated();
void CountObjectDestroyed();
void CountValidationMessage();

// Called before every Vulkan object creation and memory allocation made for a
// D3D11 call; false when fault injection says this one fails.
bool AllocationAllowed();

// A device's pipeline cache was created from that many bytes of a file, or
// wrote its file.
void CountPipelineCacheLoaded(uint64_t bytes);
void CountPipelineCacheWritten();

// Called at the start of every Map; false when fault injection says this one fails.
bool MapAllowed();

}  // namespace d3d11vk
