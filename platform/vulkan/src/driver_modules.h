// Keeps the Vulkan drivers the loader brings in loaded for the life of the
// process.
//
// The loader unloads its drivers with the last instance. Each new device
// would then load and initialise the driver again (for lavapipe, LLVM too),
// and memory a driver keeps in its statics would be reported as leaked by
// leak checkers, which can no longer see the unloaded module.
#pragma once

#include <functional>

namespace d3d11vk {

// Runs `createInstance` and pins every shared object it loaded.
void PinModulesLoadedBy(const std::function<void()>& createInstance);

}  // namespace d3d11vk
