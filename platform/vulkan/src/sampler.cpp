/*
 * Turns a D3D11 sampler description into a Vulkan sampler, refusing what cannot be expressed
 * exactly instead of approximating it. Translate fills the create info from the description and
 * the device's optional features; Create then checks the device's numeric limits and makes the
 * object. The original description is kept beside the handle for GetDesc. On destruction the
 * handle is passed to the core's Retire with a callback that destroys it.
 */
#include "sampler.h"

#include <cmath>

#include "vk_result.h"

namespace d3d11vk {
namespace {

// D3D11_FILTER packs the filter per stage into bits: mip linear 0x1, mag
// linear 0x4, min linear 0x10, anisotropic 0x40 (with all three linear),
// comparison 0x80. The minimum and maximum reductions are not implemented.
constexpr UINT kMipLinear = 0x1, kMagLinear = 0x4, kMinLinear = 0x10, kAnisotropic = 0x40,
               kComparison = 0x80;

// False means the mode has no equivalent on this device, or is no mode at all. The output may have
// been written even then, so callers must go by the result.
bool TranslateAddress(D3D11_TEXTURE_ADDRESS_MODE mode, bool mirrorClamp,
                      VkSamplerAddressMode* out) {
  switch (mode) {
    case D3D11_TEXTURE_ADDRESS_WRAP: *out = VK_SAMPLER_ADDRESS_MODE_REPEAT; return true;
    case D3D11_TEXTURE_ADDRESS_MIRROR: *out = VK_SAMPLER_ADDRESS_MODE_MIRRORED_REPEAT; return true;
    case D3D11_TEXTURE_ADDRESS_CLAMP: *out = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE; return true;
    case D3D11_TEXTURE_ADDRESS_BORDER: *out = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_BORDER; return true;
    case D3D11_TEXTURE_ADDRESS_MIRROR_ONCE:
      *out = VK_SAMPLER_ADDRESS_MODE_MIRROR_CLAMP_TO_EDGE;
      // Vulkan has this mode only as an optional feature, so it depends on what the device offers.
      return mirrorClamp;
  }
  return false;
}

// Components are compared exactly: {0, 0, 0, 0.5} and {1, 1, 1, 0} are both refused.
bool TranslateBorder(const FLOAT color[4], VkBorderColor* out) {
  const bool black = color[0] == 0 && color[1] == 0 && color[2] == 0;
  const bool white = color[0] == 1 && color[1] == 1 && color[2] == 1;
  if (black && color[3] == 0)
    *out = VK_BORDER_COLOR_FLOAT_TRANSPARENT_BLACK;
  else if (black && color[3] == 1)
    *out = VK_BORDER_COLOR_FLOAT_OPAQUE_BLACK;
  else if (white && color[3] == 1)
    *out = VK_BORDER_COLOR_FLOAT_OPAQUE_WHITE;
  else
    return false;
  return true;
}

// Writes only the fields the description calls for. The caller must pass a zeroed struct, so that
// anisotropy and comparison stay off when their bits are absent. After a false return the struct
// may be half filled.
bool Translate(const D3D11_SAMPLER_DESC& desc, bool mirrorClamp, bool anisotropy,
               VkSamplerCreateInfo* info) {
  const UINT filter = desc.Filter;
  // Any bit outside the known five is refused, for instance 0x100.
  if (filter & ~(kMipLinear | kMagLinear | kMinLinear | kAnisotropic | kComparison)) return false;
  const bool anisotropic = filter & kAnisotropic;
  // 0x55 is the anisotropic bit with the three linear ones. 0x55 and, with comparison, 0xD5 pass;
  // 0x54 lacks the linear mip bit and fails.
  if (anisotropic && (filter & 0x55) != 0x55) return false;
  info->mipmapMode =
      filter & kMipLinear ? VK_SAMPLER_MIPMAP_MODE_LINEAR : VK_SAMPLER_MIPMAP_MODE_NEAREST;
  info->magFilter = filter & kMagLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  info->minFilter = filter & kMinLinear ? VK_FILTER_LINEAR : VK_FILTER_NEAREST;
  if (anisotropic) {
    if (!anisotropy || desc.MaxAnisotropy < 1 || desc.MaxAnisotropy > 16) return false;
    info->anisotropyEnable = VK_TRUE;
    info->maxAnisotropy = static_cast<float>(desc.MaxAnisotropy);
  }
  if (filter & kComparison) {
    // The range is checked before 1 is subtracted below, as a value of 0 would become -1. D3D11's
    // LESS, 2, becomes Vulkan's LESS, 1. Without the comparison bit the field is ignored.
    if (desc.ComparisonFunc < D3D11_COMPARISON_NEVER ||
        desc.ComparisonFunc > D3D11_COMPARISON_ALWAYS)
      return false;
    info->compareEnable = VK_TRUE;
    // D3D11 numbers the functions from 1 in the order Vulkan numbers them from 0.
    info->compareOp = static_cast<VkCompareOp>(desc.ComparisonFunc - 1);
  }
  if (!TranslateAddress(desc.AddressU, mirrorClamp, &info->addressModeU) ||
      !TranslateAddress(desc.AddressV, mirrorClamp, &info->addressModeV) ||
      !TranslateAddress(desc.AddressW, mirrorClamp, &info->addressModeW))
    return false;
  // The colour matters only if some axis samples the border, so an unsupported colour is accepted
  // when none does.
  const bool border = desc.AddressU == D3D11_TEXTURE_ADDRESS_BORDER ||
                      desc.AddressV == D3D11_TEXTURE_ADDRESS_BORDER ||
                      desc.AddressW == D3D11_TEXTURE_ADDRESS_BORDER;
  if (border && !TranslateBorder(desc.BorderColor, &info->borderColor)) return false;
  // NaN needs tests of its own, because MinLOD > MaxLOD is false when either is NaN.
  if (!std::isfinite(desc.MipLODBias) || std::isnan(desc.MinLOD) || std::isnan(desc.MaxLOD) ||
      desc.MinLOD > desc.MaxLOD)
    return false;
  info->mipLodBias = desc.MipLODBias;
  // Negative levels are raised to 0, and the maximum follows so that it never falls below the
  // minimum, which Vulkan requires. A range of -5 to -1 becomes 0 to 0.
  info->minLod = desc.MinLOD < 0 ? 0 : desc.MinLOD;
  info->maxLod = desc.MaxLOD < info->minLod ? info->minLod : desc.MaxLOD;
  return true;
}

}  // namespace

HRESULT SamplerState::Create(std::shared_ptr<Core> core, const D3D11_SAMPLER_DESC* desc,
                             ID3D11SamplerState** out) {
  if (out) *out = nullptr;
  if (!desc) return E_INVALIDARG;
  VkSamplerCreateInfo info = {VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  // This refers into the Core object and not to the pointer, so it is taken before the pointer is
  // moved into the sampler.
  const VulkanHandles& vk = core->vk();
  if (!Translate(*desc, vk.mirrorClampToEdge, vk.samplerAnisotropy, &info)) return E_INVALIDARG;
  // Without anisotropic filtering maxAnisotropy is still 0 and passes.
  if (info.maxAnisotropy > vk.properties.limits.maxSamplerAnisotropy ||
      std::fabs(info.mipLodBias) > vk.properties.limits.maxSamplerLodBias)
    return E_INVALIDARG;
  // A null output asks only whether the description is valid. It must come after all the checks
  // and before anything is created.
  if (!out) return S_FALSE;
  auto* sampler = new SamplerState(std::move(core), *desc);
  // The object exists before the Vulkan sampler, so the handle goes straight into the member that
  // the destructor retires.
  const VkResult result =
      AllocationAllowed() ? vk.fn.CreateSampler(vk.device, &info, vk.allocator, &sampler->sampler_)
                          : VK_ERROR_OUT_OF_HOST_MEMORY;
  if (result != VK_SUCCESS) {
    sampler->Release();
    return ToHresult(result);
  }
  *out = sampler;
  return S_OK;
}

SamplerState::SamplerState(std::shared_ptr<Core> core, const D3D11_SAMPLER_DESC& desc)
    : DeviceChild(std::move(core)), desc_(desc) {}

SamplerState::~SamplerState() {
  // The handle is captured by value, since the callback may not rely on members of an object being
  // destroyed.
  if (VkSampler sampler = sampler_)
    core_->Retire([sampler](const VulkanHandles& vk) {
      vk.fn.DestroySampler(vk.device, sampler, vk.allocator);
    });
}

void SamplerState::GetDesc(D3D11_SAMPLER_DESC* desc) {
  // Returns what the application passed in, not the adjusted values: a MinLOD of -5 reads back as
  // -5.
  if (desc) *desc = desc_;
}

std::vector<VulkanObject> SamplerState::VulkanObjects() const {
  std::vector<VulkanObject> objects;
  AppendVulkanObject(VK_OBJECT_TYPE_SAMPLER, sampler_, &objects);
  return objects;
}

}  // namespace d3d11vk
