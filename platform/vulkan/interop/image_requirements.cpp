#include "image_requirements.h"

#include "formats.h"

namespace lumisk_vk {
namespace {

using ORBIQ::LUMISK_VK_RESULT;

enum class Moment { kBefore, kAfter };

// The usage an image needs to be in a layout, or 0 for any usage; false for a
// layout the image cannot be in around a frame.
bool UsageForLayout(VkImageLayout layout, VkImageUsageFlags* usage) {
  switch (layout) {
    case VK_IMAGE_LAYOUT_GENERAL:
    case VK_IMAGE_LAYOUT_PRESENT_SRC_KHR: *usage = 0; return true;
    case VK_IMAGE_LAYOUT_SHADER_READ_ONLY_OPTIMAL:
      *usage = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_INPUT_ATTACHMENT_BIT;
      return true;
    case VK_IMAGE_LAYOUT_COLOR_ATTACHMENT_OPTIMAL:
      *usage = VK_IMAGE_USAGE_COLOR_ATTACHMENT_BIT;
      return true;
    case VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL:
      *usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT;
      return true;
    case VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL:
      *usage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
      return true;
    default: return false;
  }
}

bool StateAllowed(const ORBIQ::LUMISK_VK_IMAGE_STATE& state, Moment moment, ImageRole role,
                  VkImageUsageFlags imageUsage) {
  // Accesses happen in stages: none without them.
  if (!state.stages && state.access) return false;
  // Undefined discards the contents: only the output's may go, and only on the way in.
  if (state.layout == VK_IMAGE_LAYOUT_UNDEFINED)
    return moment == Moment::kBefore && role == ImageRole::kStorage;
  VkImageUsageFlags needed = 0;
  if (!UsageForLayout(state.layout, &needed)) return false;
  return !needed || (imageUsage & needed);
}

bool FormatUsable(VkFormat format, ImageRole role, const FormatSupport& support) {
  const d3d11vk::FormatInfo* info = d3d11vk::FindFormat(d3d11vk::FindDxgiFormat(format));
  // The kernels read and write floats: integer formats give them nothing.
  if (!info || info->channels == d3d11vk::ChannelKind::kInteger) return false;
  if (role == ImageRole::kSampled) {
    // The block footprint gathers through a linear sampler.
    constexpr VkFormatFeatureFlags kSampling =
        VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT | VK_FORMAT_FEATURE_SAMPLED_IMAGE_FILTER_LINEAR_BIT;
    return (support.optimalTiling & kSampling) == kSampling;
  }
  if (!(support.optimalTiling & VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT)) return false;
  return support.formatlessStorage || format == VK_FORMAT_R32G32B32A32_SFLOAT;
}

}  // namespace

LUMISK_VK_RESULT CheckImage(const ORBIQ::LUMISK_VK_IMAGE_DESC& image, ImageRole role,
                            const FormatSupport& support) {
  if (!image.image || !image.view) return ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE;
  if (image.width == 0 || image.height == 0 || image.width > ORBIQ::LUMISK_MAX_SOURCE_SIZE ||
      image.height > ORBIQ::LUMISK_MAX_SOURCE_SIZE)
    return ORBIQ::LUMISK_VK_RESULT_INVALID_SIZE;
  if (!FormatUsable(image.format, role, support)) return ORBIQ::LUMISK_VK_RESULT_UNSUPPORTED_FORMAT;
  const VkImageUsageFlags needed =
      role == ImageRole::kSampled ? VK_IMAGE_USAGE_SAMPLED_BIT : VK_IMAGE_USAGE_STORAGE_BIT;
  if (!(image.usage & needed)) return ORBIQ::LUMISK_VK_RESULT_MISSING_USAGE;
  if (!StateAllowed(image.before, Moment::kBefore, role, image.usage) ||
      !StateAllowed(image.after, Moment::kAfter, role, image.usage))
    return ORBIQ::LUMISK_VK_RESULT_INVALID_LAYOUT;
  return ORBIQ::LUMISK_VK_RESULT_SUCCESS;
}

}  // namespace lumisk_vk
