// Process-wide bookkeeping shared by every device: live objects, validation
// messages and the fault-injection switch.
#pragma once

namespace d3d11vk {

void CountObjectCreated();
void CountObjectDestroyed();
void CountValidationMessage();

// Called before every Vulkan object creation and memory allocation made for a
// D3D11 call; false when fault injection says this one fails.
bool AllocationAllowed();

// Called at the start of every Map; false when fault injection says this one fails.
bool MapAllowed();

}  // namespace d3d11vk
