/*
 * Passes a device child's debug name on to its Vulkan objects and remembers, object by object,
 * what Vulkan accepted. NameVulkanObjects stores the name and applies it to the objects that exist
 * at that moment; NameNewVulkanObjects applies the stored name to later ones. Both go through
 * Name, which records each success in taken_, and VulkanObjectNames reads those records back
 * through NameTaken.
 */
#include "vulkan_names.h"

#include <algorithm>

#include "d3d11_vulkan.h"

namespace d3d11vk {
namespace {

// The type counts too, since handles of two different types may have the same value.
bool SameObject(const VulkanObject& a, const VulkanObject& b) {
  return a.type == b.type && a.handle == b.handle;
}

const char* KindName(VkObjectType type) {
  switch (type) {
    case VK_OBJECT_TYPE_BUFFER: return "buffer";
    case VK_OBJECT_TYPE_DEVICE_MEMORY: return "device memory";
    case VK_OBJECT_TYPE_IMAGE: return "image";
    case VK_OBJECT_TYPE_IMAGE_VIEW: return "image view";
    case VK_OBJECT_TYPE_PIPELINE: return "pipeline";
    case VK_OBJECT_TYPE_SAMPLER: return "sampler";
    default: return "other";
  }
}

}  // namespace

void AppendVulkanObjects(const BufferMemory& memory, std::vector<VulkanObject>* objects) {
  AppendVulkanObject(VK_OBJECT_TYPE_BUFFER, memory.buffer, objects);
  AppendVulkanObject(VK_OBJECT_TYPE_DEVICE_MEMORY, memory.memory, objects);
}

void AppendVulkanObjects(const ImageMemory& memory, std::vector<VulkanObject>* objects) {
  AppendVulkanObject(VK_OBJECT_TYPE_IMAGE, memory.image, objects);
  AppendVulkanObject(VK_OBJECT_TYPE_DEVICE_MEMORY, memory.memory, objects);
}

std::string VulkanBacked::NameTaken(const VulkanObject& object) const {
  for (const auto& [named, name] : taken_)
    if (SameObject(named, object)) return name;
  return {};
}

void VulkanBacked::NameVulkanObjects(const VulkanHandles& vk, std::string name) {
  name_ = std::move(name);
  for (const VulkanObject& object : VulkanObjects()) Name(vk, object);
}

void VulkanBacked::NameNewVulkanObjects(const VulkanHandles& vk,
                                        const std::vector<VulkanObject>& objects) {
  // With no name stored, new objects have nothing to receive or to remove.
  if (name_.empty()) return;
  for (const VulkanObject& object : objects) Name(vk, object);
}

void VulkanBacked::Name(const VulkanHandles& vk, const VulkanObject& object) {
  // Without VK_EXT_debug_utils the name stays a D3D11 one.
  if (!vk.setObjectName) return;
  VkDebugUtilsObjectNameInfoEXT info = {VK_STRUCTURE_TYPE_DEBUG_UTILS_OBJECT_NAME_INFO_EXT};
  info.objectType = object.type;
  info.objectHandle = object.handle;
  // An empty name removes it as a null one would; lavapipe (Mesa 22.3) refuses
  // a null one as out of memory.
  info.pObjectName = name_.c_str();
  // A refused name leaves the object's earlier entry as it was, so taken_ holds accepted names
  // only.
  if (vk.setObjectName(vk.device, &info) != VK_SUCCESS) return;
  // Each object keeps one entry: a buffer named "a" and then "b" ends with "b" alone.
  const auto found = std::find_if(taken_.begin(), taken_.end(), [&](const auto& entry) {
    return SameObject(entry.first, object);
  });
  if (found != taken_.end())
    found->second = name_;
  else
    taken_.emplace_back(object, name_);
}

std::vector<VulkanObjectName> VulkanObjectNames(ID3D11DeviceChild* child) {
  // A cast across to a class unrelated to the interface, resolved from the object's dynamic type.
  // A null child, or one that is not VulkanBacked, gives null and so an empty list.
  const auto* backed = dynamic_cast<const VulkanBacked*>(child);
  if (!backed) return {};
  std::vector<VulkanObjectName> names;
  for (const VulkanObject& object : backed->VulkanObjects())
    names.push_back({KindName(object.type), backed->NameTaken(object)});
  return names;
}

}  // namespace d3d11vk
