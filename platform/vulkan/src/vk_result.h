// The HRESULT a D3D11 call reports for a Vulkan failure.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

namespace d3d11vk {

inline HRESULT ToHresult(VkResult result) {
  switch (result) {
    case VK_SUCCESS: return S_OK;
    case VK_ERROR_OUT_OF_HOST_MEMORY:
    case VK_ERROR_OUT_OF_DEVICE_MEMORY:
    case VK_ERROR_TOO_MANY_OBJECTS: return E_OUTOFMEMORY;
    case VK_ERROR_DEVICE_LOST: return DXGI_ERROR_DEVICE_REMOVED;
    default: return E_FAIL;
  }
}

}  // namespace d3d11vk
