// How a context says that its device refuses to create objects for now, as
// a context of lumisk_vulkan.h does while a renderer's frame records into
// its command buffer: it holds private data under kCreationsRefused. The
// library asks before it releases anything it would replace, so that a call
// refused for this leaves the effect as it was.
#pragma once

#include <d3d11.h>

inline constexpr GUID kCreationsRefused = {
    0x01fcbf67, 0xeb9b, 0x41ed, {0x9e, 0xa8, 0x48, 0xeb, 0x00, 0xb2, 0xc3, 0x1f}};

// True while the context holds data under kCreationsRefused; false for null.
inline bool RefusesCreations(ID3D11DeviceContext* context) {
  if (!context) return false;
  UINT size = 0;
  return context->GetPrivateData(kCreationsRefused, &size, nullptr) == S_OK;
}
