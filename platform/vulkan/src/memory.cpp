/*
 * Creates buffers and images, each bound at offset 0 to a memory allocation of its own. Both
 * creators follow the same path: create the object, ask what memory it needs, allocate, bind, and
 * for host-visible buffers map. A failure at any step skips the rest and goes through the matching
 * destroy function, which accepts half-built objects.
 */
#include "memory.h"

#include "counters.h"
#include "instance.h"

namespace d3d11vk {
namespace {

// The first memory type with every required property, preferring one that
// also has the wanted ones.
int FindMemoryType(const VkPhysicalDeviceMemoryProperties& memory, uint32_t typeBits,
                   VkMemoryPropertyFlags required, VkMemoryPropertyFlags wanted) {
  int fallback = -1;
  for (uint32_t i = 0; i < memory.memoryTypeCount; ++i) {
    // Bit i of the mask permits memory type i: a mask of 6 (binary 110) rules out type 0 and
    // leaves types 1 and 2.
    if (!(typeBits & (1u << i))) continue;
    const VkMemoryPropertyFlags flags = memory.memoryTypes[i].propertyFlags;
    if ((flags & required) != required) continue;
    if ((flags & wanted) == wanted) return static_cast<int>(i);
    // Only the first type that merely meets the requirements is kept, as Vulkan lists better types
    // earlier. The result stays -1 if none does.
    if (fallback < 0) fallback = static_cast<int>(i);
  }
  return fallback;
}

VkResult AllocateMemory(const VulkanHandles& vk, const VkMemoryRequirements& requirements,
                        MemoryUse use, VkDeviceMemory* out) {
  // Device memory has no hard requirement, so a device-local type is preferred but any permitted
  // one will do.
  VkMemoryPropertyFlags required = 0, wanted = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
  if (use != MemoryUse::kDevice) {
    // Coherent memory is required because it needs no explicit flush or invalidate around host
    // access. Cached memory is only a wish for readback, where it speeds up host reads.
    required = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    wanted = use == MemoryUse::kReadback ? VK_MEMORY_PROPERTY_HOST_CACHED_BIT : 0;
  }
  const int type = FindMemoryType(vk.memory, requirements.memoryTypeBits, required, wanted);
  if (type < 0) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
  VkMemoryAllocateInfo info = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO};
  info.allocationSize = requirements.size;
  info.memoryTypeIndex = static_cast<uint32_t>(type);
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_DEVICE_MEMORY;
  return vk.fn.AllocateMemory(vk.device, &info, vk.allocator, out);
}

}  // namespace

// `out` should arrive empty: success overwrites its handles, and a failure destroys whatever it
// holds.
VkResult CreateBufferMemory(const VulkanHandles& vk, VkDeviceSize size, VkBufferUsageFlags usage,
                            MemoryUse use, BufferMemory* out) {
  VkBufferCreateInfo info = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  info.size = size;
  info.usage = usage;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk.fn.CreateBuffer(vk.device, &info, vk.allocator, &out->buffer);
  if (result == VK_SUCCESS) {
    VkMemoryRequirements requirements;
    vk.fn.GetBufferMemoryRequirements(vk.device, out->buffer, &requirements);
    result = AllocateMemory(vk, requirements, use, &out->memory);
  }
  if (result == VK_SUCCESS) result = vk.fn.BindBufferMemory(vk.device, out->buffer, out->memory, 0);
  // Mapped once here and left mapped; for device-only memory `mapped` stays null.
  if (result == VK_SUCCESS && use != MemoryUse::kDevice)
    result = vk.fn.MapMemory(vk.device, out->memory, 0, VK_WHOLE_SIZE, 0, &out->mapped);
  if (result != VK_SUCCESS) DestroyBufferMemory(vk, out);
  return result;
}

VkResult CreateImageMemory(const VulkanHandles& vk, const VkImageCreateInfo& info,
                           ImageMemory* out) {
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk.fn.CreateImage(vk.device, &info, vk.allocator, &out->image);
  if (result == VK_SUCCESS) {
    VkMemoryRequirements requirements;
    vk.fn.GetImageMemoryRequirements(vk.device, out->image, &requirements);
    // Images are always placed in device memory, so they are never mapped.
    result = AllocateMemory(vk, requirements, MemoryUse::kDevice, &out->memory);
  }
  if (result == VK_SUCCESS) result = vk.fn.BindImageMemory(vk.device, out->image, out->memory, 0);
  if (result != VK_SUCCESS) DestroyImageMemory(vk, out);
  return result;
}

void DestroyBufferMemory(const VulkanHandles& vk, BufferMemory* buffer) {
  // The buffer goes before the memory it is bound to. Resetting the struct afterwards makes a
  // repeated call harmless.
  if (buffer->buffer) vk.fn.DestroyBuffer(vk.device, buffer->buffer, vk.allocator);
  if (buffer->memory) vk.fn.FreeMemory(vk.device, buffer->memory, vk.allocator);  // also unmaps
  *buffer = {};
}

void DestroyImageMemory(const VulkanHandles& vk, ImageMemory* image) {
  if (image->image) vk.fn.DestroyImage(vk.device, image->image, vk.allocator);
  if (image->memory) vk.fn.FreeMemory(vk.device, image->memory, vk.allocator);
  *image = {};
}

}  // namespace d3d11vk
