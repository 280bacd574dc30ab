/*
 * Translates between DXGI and Vulkan formats through one constant table that both lookups scan
 * from the top. A format without a row is reported as unsupported in either direction.
 */
#include "formats.h"

namespace d3d11vk {
namespace {

struct FormatEntry {
  DXGI_FORMAT dxgi;
  FormatInfo info;
};

// No format appears twice in either column, so both lookups are unambiguous. The size is that of a
// whole texel: four 16-bit channels make 8 bytes.
constexpr FormatEntry kFormats[] = {
    {DXGI_FORMAT_R32G32B32A32_FLOAT, {VK_FORMAT_R32G32B32A32_SFLOAT, 16, ChannelKind::kFloat32}},
    {DXGI_FORMAT_R32G32B32A32_UINT, {VK_FORMAT_R32G32B32A32_UINT, 16, ChannelKind::kInteger}},
    {DXGI_FORMAT_R32G32B32A32_SINT, {VK_FORMAT_R32G32B32A32_SINT, 16, ChannelKind::kInteger}},
    {DXGI_FORMAT_R16G16B16A16_FLOAT, {VK_FORMAT_R16G16B16A16_SFLOAT, 8, ChannelKind::kFloat16}},
    {DXGI_FORMAT_R8G8B8A8_UNORM, {VK_FORMAT_R8G8B8A8_UNORM, 4, ChannelKind::kUnorm8}},
    {DXGI_FORMAT_R32_FLOAT, {VK_FORMAT_R32_SFLOAT, 4, ChannelKind::kFloat32}},
    {DXGI_FORMAT_R32_UINT, {VK_FORMAT_R32_UINT, 4, ChannelKind::kInteger}},
    {DXGI_FORMAT_R32_SINT, {VK_FORMAT_R32_SINT, 4, ChannelKind::kInteger}},
    {DXGI_FORMAT_R16_FLOAT, {VK_FORMAT_R16_SFLOAT, 2, ChannelKind::kFloat16}},
};

}  // namespace

const FormatInfo* FindFormat(DXGI_FORMAT format) {
  // The result points into the constant table, so it stays valid and is not the caller's to free.
  for (const FormatEntry& entry : kFormats)
    if (entry.dxgi == format) return &entry.info;
  return nullptr;
}

DXGI_FORMAT FindDxgiFormat(VkFormat format) {
  for (const FormatEntry& entry : kFormats)
    if (entry.info.vkFormat == format) return entry.dxgi;
  return DXGI_FORMAT_UNKNOWN;
}

}  // namespace d3d11vk
