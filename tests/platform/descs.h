// Valid descriptions of the objects the tests create; the invalid-desc tests
// start from these and break one field at a time.
#pragma once

#include <d3d11.h>

#include "texture_desc.h"

// Elements are 16 bytes, the size of the Int4 and Float4 values the tests store, so 48 elements
// give a ByteWidth of 768. The structured flag and the stride belong together: views of this
// buffer carry no format and take their element size from the stride.
inline D3D11_BUFFER_DESC StructuredBufferDesc(UINT elements) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = elements * 16;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE;
  desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  desc.StructureByteStride = 16;
  return desc;
}

// The size goes in unrounded, and D3D11 accepts constant buffers only in multiples of 16 bytes, so
// callers pass values such as 16 or 240. Dynamic usage with CPU write access is what permits Map
// with WRITE_DISCARD.
inline D3D11_BUFFER_DESC ConstantBufferDesc(UINT bytes) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = bytes;
  desc.Usage = D3D11_USAGE_DYNAMIC;
  desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
  return desc;
}

// BindFlags stays 0 because D3D11 refuses a staging resource that can be bound. CopyResource fills
// it, which requires the same ByteWidth as the source.
inline D3D11_BUFFER_DESC StagingBufferDesc(UINT bytes) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = bytes;
  desc.Usage = D3D11_USAGE_STAGING;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  return desc;
}

inline D3D11_TEXTURE2D_DESC StagingTextureDesc(UINT width, UINT height, DXGI_FORMAT format) {
  D3D11_TEXTURE2D_DESC desc = TextureDesc(width, height, format, 0);
  desc.Usage = D3D11_USAGE_STAGING;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  return desc;
}

// Both arguments count elements, not bytes: first 4 and count 12 cover elements 4 to 15, which are
// bytes 64 to 255 at a stride of 16.
inline D3D11_UNORDERED_ACCESS_VIEW_DESC BufferUavDesc(UINT first, UINT count) {
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
  desc.Format = DXGI_FORMAT_UNKNOWN;
  desc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
  desc.Buffer.FirstElement = first;
  desc.Buffer.NumElements = count;
  return desc;
}

inline D3D11_SHADER_RESOURCE_VIEW_DESC BufferSrvDesc(UINT first, UINT count) {
  D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
  // A structured buffer's view must have the unknown format.
  desc.Format = DXGI_FORMAT_UNKNOWN;
  desc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
  desc.Buffer.FirstElement = first;
  desc.Buffer.NumElements = count;
  return desc;
}

inline D3D11_UNORDERED_ACCESS_VIEW_DESC TextureUavDesc(DXGI_FORMAT format) {
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
  desc.Format = format;
  desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
  desc.Texture2D.MipSlice = 0;
  return desc;
}

inline D3D11_SHADER_RESOURCE_VIEW_DESC TextureSrvDesc(DXGI_FORMAT format) {
  D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
  desc.Format = format;
  desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  desc.Texture2D.MostDetailedMip = 0;
  // An explicit count rather than -1 for all remaining levels, so the desc can be compared byte
  // for byte with a reported one.
  desc.Texture2D.MipLevels = 1;
  return desc;
}

inline D3D11_SAMPLER_DESC ClampSamplerDesc() {
  D3D11_SAMPLER_DESC desc = {};
  desc.Filter = D3D11_FILTER_MIN_MAG_MIP_POINT;
  desc.AddressU = D3D11_TEXTURE_ADDRESS_CLAMP;
  desc.AddressV = D3D11_TEXTURE_ADDRESS_CLAMP;
  desc.AddressW = D3D11_TEXTURE_ADDRESS_CLAMP;
  desc.MaxAnisotropy = 1;
  // Set although point filtering compares nothing: the zero left by the initializer is not a value
  // of this enum, and the same holds for the address modes.
  desc.ComparisonFunc = D3D11_COMPARISON_NEVER;
  desc.MaxLOD = 3.402823466e+38f;  // D3D11_FLOAT32_MAX: every mip level
  return desc;
}
