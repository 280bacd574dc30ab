#include "image_module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <mutex>

#include "tool_error.h"

namespace lumisk_tool {
namespace {

struct Loaded {
  const ImageModule* module = nullptr;
  std::string error;  // why it is missing, when module is null
};

// Beside the program first, so that a build tree and an installed copy each
// use their own; then the loader's search, through which tests linking the
// tool's logic find the module of their build.
void* OpenModule(std::string& error) {
  std::error_code ignored;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", ignored);
  const std::filesystem::path beside = program.parent_path() / kImageModuleFile;
  if (!program.empty() && std::filesystem::exists(beside, ignored))
    if (void* handle = dlopen(beside.c_str(), RTLD_NOW | RTLD_LOCAL)) return handle;
  if (void* handle = dlopen(kImageModuleFile, RTLD_NOW | RTLD_LOCAL)) return handle;
  const char* message = dlerror();
  error = message ? message : "not found";
  return nullptr;
}

Loaded Load() {
  Loaded loaded;
  void* handle = OpenModule(loaded.error);
  if (!handle) return loaded;
  // The module stays loaded for the life of the process: its table is used
  // until exit, so the handle is never closed.
  const auto entry = reinterpret_cast<ImageModuleEntry>(dlsym(handle, kImageModuleEntry));
  if (!entry) {
    loaded.error = std::string(kImageModuleFile) + " has no " + kImageModuleEntry;
    return loaded;
  }
  loaded.module = entry();
  return loaded;
}

}  // namespace

const ImageModule* FindImageModule(std::string& error) {
  static std::once_flag once;
  static Loaded loaded;
  std::call_once(once, [] { loaded = Load(); });
  if (!loaded.module)
    error = std::string("formats other than EXR need lumisk's image module ") + kImageModuleFile +
            ", which cannot be loaded: " + loaded.error;
  return loaded.module;
}

const ImageModule& LoadImageModule(const std::string& path) {
  std::string error;
  const ImageModule* module = FindImageModule(error);
  if (!module) throw BadInput(path + ": " + error);
  return *module;
}

}  // namespace lumisk_tool
