// The layer's entry points.
#include <memory>

#include "context.h"
#include "core.h"
#include "d3d11_vulkan.h"
#include "device.h"
#include "driver_modules.h"

HRESULT CreateVulkanD3D11Device(ID3D11Device** ppDevice, ID3D11DeviceContext** ppContext) {
  // Cleared before anything can fail, so a caller finds null in both outputs after an error.
  if (ppDevice) *ppDevice = nullptr;
  if (ppContext) *ppContext = nullptr;
  // The device output is required and the context output optional; this is settled before any
  // Vulkan work starts.
  if (!ppDevice) return E_INVALIDARG;
  std::shared_ptr<d3d11vk::Core> core;
  const HRESULT result = d3d11vk::Core::Create(&core);
  if (FAILED(result)) return result;
  // The references handed out own the core from here on.
  core->d3dDevice().AddRef();
  *ppDevice = &core->d3dDevice();
  if (ppContext) {
    core->d3dContext().AddRef();
    *ppContext = &core->d3dContext();
  }
  return S_OK;
}

namespace d3d11vk {

void KeepModulesLoadedBy(const std::function<void()>& createInstance) {
  PinModulesLoadedBy(createInstance);
}

bool LastSubmissionDeviceMilliseconds(ID3D11DeviceContext* context, double* milliseconds) {
  // A null context gives false and leaves `milliseconds` untouched. Any other must be this layer's
  // own Context, because the cast is not checked at run time.
  return context && static_cast<Context*>(context)->LastSubmissionMilliseconds(milliseconds);
}

}  // namespace d3d11vk
