// The rules D3D11 documents for resource descriptions, restricted to what the
// layer implements. A desc that breaks one makes the creation return
// E_INVALIDARG and create nothing.
#pragma once

#include <d3d11.h>

namespace d3d11vk {

// Constant buffers (dynamic or default), structured buffers with SRV and UAV
// binding, and staging buffers.
bool IsValidBufferDesc(const D3D11_BUFFER_DESC& desc, const D3D11_SUBRESOURCE_DATA* initialData);

// Single-mip, single-sample 2D textures of a supported format, default,
// immutable or staging, with SRV and UAV binding.
bool IsValidTexture2DDesc(const D3D11_TEXTURE2D_DESC& desc,
                          const D3D11_SUBRESOURCE_DATA* initialData);

}  // namespace d3d11vk
