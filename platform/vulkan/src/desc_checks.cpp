/*
 * Decides whether a buffer or texture description can be created, without changing anything. Both
 * checks test the fields that stand alone and pass usage, CPU access, bind flags and the presence
 * of initial data to UsageAllows, which holds the rules they share. The first broken rule returns
 * false.
 */
#include "desc_checks.h"

#include "formats.h"

namespace d3d11vk {
namespace {

constexpr UINT kMaxConstantBufferBytes = 4096 * 16;
constexpr UINT kMaxStructureStride = 2048;
constexpr UINT kMaxTextureDimension = 16384;
constexpr UINT kCpuAccessMask = D3D11_CPU_ACCESS_READ | D3D11_CPU_ACCESS_WRITE;

// Usage against CPU access, bind flags and initial data, as D3D11 pairs them.
bool UsageAllows(D3D11_USAGE usage, UINT cpuAccess, UINT bindFlags, bool hasInitialData) {
  if (cpuAccess & ~kCpuAccessMask) return false;
  switch (usage) {
    case D3D11_USAGE_DEFAULT: return cpuAccess == 0;
    case D3D11_USAGE_IMMUTABLE:
      // Immutable contents cannot be written later, so they must be supplied at creation and no
      // shader may write them.
      return cpuAccess == 0 && hasInitialData && !(bindFlags & D3D11_BIND_UNORDERED_ACCESS);
    case D3D11_USAGE_DYNAMIC:
      return cpuAccess == D3D11_CPU_ACCESS_WRITE && !(bindFlags & D3D11_BIND_UNORDERED_ACCESS);
    case D3D11_USAGE_STAGING: return cpuAccess != 0 && bindFlags == 0;
  }
  // Reached only when usage is none of the four enum values.
  return false;
}

}  // namespace

bool IsValidBufferDesc(const D3D11_BUFFER_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData) {
  if (initialData && !initialData->pSysMem) return false;
  if (desc.ByteWidth == 0) return false;
  constexpr UINT kBindable =
      D3D11_BIND_CONSTANT_BUFFER | D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
  if (desc.BindFlags & ~kBindable) return false;
  if (desc.MiscFlags & ~UINT{D3D11_RESOURCE_MISC_BUFFER_STRUCTURED}) return false;
  if (!UsageAllows(desc.Usage, desc.CPUAccessFlags, desc.BindFlags, initialData != nullptr))
    return false;

  if (desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) {
    // A constant buffer can have no other binding and cannot be structured.
    if (desc.BindFlags != D3D11_BIND_CONSTANT_BUFFER || desc.MiscFlags != 0) return false;
    // The size is a multiple of 16 bytes, up to 65536: 80 passes, 72 does not.
    if (desc.ByteWidth % 16 != 0 || desc.ByteWidth > kMaxConstantBufferBytes) return false;
  }
  if (desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) {
    const UINT stride = desc.StructureByteStride;
    if (stride == 0 || stride % 4 != 0 || stride > kMaxStructureStride) return false;
    // The buffer holds whole elements only: with a stride of 12, 48 bytes pass and 50 do not.
    if (desc.ByteWidth % stride != 0) return false;
  }
  return true;
}

bool IsValidTexture2DDesc(const D3D11_TEXTURE2D_DESC& desc,
                          const D3D11_SUBRESOURCE_DATA* initialData) {
  const FormatInfo* format = FindFormat(desc.Format);
  if (!format) return false;
  if (desc.Width == 0 || desc.Height == 0 || desc.Width > kMaxTextureDimension ||
      desc.Height > kMaxTextureDimension)
    return false;
  if (desc.MipLevels != 1 || desc.ArraySize != 1) return false;
  if (desc.SampleDesc.Count != 1 || desc.SampleDesc.Quality != 0) return false;
  if (desc.BindFlags & ~UINT{D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS})
    return false;
  // UsageAllows accepts dynamic usage for buffers, so textures have to rule it out here.
  if (desc.MiscFlags != 0 || desc.Usage == D3D11_USAGE_DYNAMIC) return false;
  if (!UsageAllows(desc.Usage, desc.CPUAccessFlags, desc.BindFlags, initialData != nullptr))
    return false;
  // Rows may be padded but not short: 100 texels of 4 bytes need a pitch of at least 400.
  if (initialData &&
      (!initialData->pSysMem || initialData->SysMemPitch < desc.Width * format->bytesPerTexel))
    return false;
  return true;
}

}  // namespace d3d11vk
