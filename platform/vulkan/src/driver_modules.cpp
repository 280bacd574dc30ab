/*
 * Compares the shared objects loaded before and after a callback and reopens each newcomer with a
 * flag that forbids unloading it.
 */
#include "driver_modules.h"

#include <dlfcn.h>
#include <link.h>

#include <set>
#include <string>

namespace d3d11vk {
namespace {

std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        // The main program is listed with an empty name and needs no pinning.
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

}  // namespace

void PinModulesLoadedBy(const std::function<void()>& createInstance) {
  const std::set<std::string> before = LoadedModules();
  createInstance();
  // RTLD_NOLOAD finds only what is still loaded, and the handle can be dropped because
  // RTLD_NODELETE outlasts it.
  for (const std::string& name : LoadedModules())
    if (!before.count(name)) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

}  // namespace d3d11vk
