// Debug names of the Vulkan objects behind the layer's device children, given
// through VK_EXT_debug_utils, so a frame capture or a validation message names
// the D3D11 object a Vulkan object stands for.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "instance.h"
#include "memory.h"

namespace d3d11vk {

struct VulkanObject {
  VkObjectType type;
  uint64_t handle;
};

// Appends the object unless its handle is null.
template <typename Handle>
void AppendVulkanObject(VkObjectType type, Handle handle, std::vector<VulkanObject>* objects) {
  if (handle) objects->push_back({type, reinterpret_cast<uint64_t>(handle)});
}
// The buffer or image and its memory.
void AppendVulkanObjects(const BufferMemory& memory, std::vector<VulkanObject>* objects);
void AppendVulkanObjects(const ImageMemory& memory, std::vector<VulkanObject>* objects);

// What every device child of the layer knows of its Vulkan objects and their
// name, apart from the interface it implements.
class VulkanBacked {
 public:
  // The Vulkan objects the device child owns now.
  virtual std::vector<VulkanObject> VulkanObjects() const = 0;
  // The name Vulkan last accepted for the object, empty when none.
  std::string NameTaken(const VulkanObject& object) const;

 protected:
  VulkanBacked() = default;
  ~VulkanBacked() = default;
  VulkanBacked(const VulkanBacked&) = delete;
  VulkanBacked& operator=(const VulkanBacked&) = delete;

  // Gives every Vulkan object the name, an empty one taking it away, and keeps
  // it for objects made later.
  void NameVulkanObjects(const VulkanHandles& vk, std::string name);
  // Gives objects made after the name was set the same name.
  void NameNewVulkanObjects(const VulkanHandles& vk, const std::vector<VulkanObject>& objects);

 private:
  void Name(const VulkanHandles& vk, const VulkanObject& object);

  std::string name_;
  // What vkSetDebugUtilsObjectNameEXT accepted, by object: the proof a test
  // reads back, since Vulkan has no call that returns a name.
  std::vector<std::pair<VulkanObject, std::string>> taken_;
};

}  // namespace d3d11vk
