// The DXGI formats the layer supports and their Vulkan equivalents.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <cstdint>

namespace d3d11vk {

// How ClearUnorderedAccessViewUint turns its bits into a channel value.
enum class ChannelKind { kFloat32, kFloat16, kUnorm8, kInteger };

struct FormatInfo {
  VkFormat vkFormat;
  uint32_t bytesPerTexel;
  ChannelKind channels;
};

// Null for formats the layer does not support.
const FormatInfo* FindFormat(DXGI_FORMAT format);
// The DXGI format of a Vulkan one; DXGI_FORMAT_UNKNOWN for one the layer does not support.
DXGI_FORMAT FindDxgiFormat(VkFormat format);

}  // namespace d3d11vk
