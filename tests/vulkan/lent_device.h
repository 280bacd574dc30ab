// Lumisk's device and context on a renderer's device, released with the
// object that holds them.
#pragma once

#include <d3d11.h>

#include "lumisk_vulkan.h"

namespace interop {

class LentDevice {
 public:
  LentDevice() = default;
  ~LentDevice() { Reset(); }
  LentDevice(const LentDevice&) = delete;
  LentDevice& operator=(const LentDevice&) = delete;

  ORBIQ::LUMISK_VK_RESULT Create(const ORBIQ::LUMISK_VK_DEVICE_DESC& desc) {
    Reset();
    return ORBIQ::LumiskVk_CreateDevice(desc, &device_, &context_);
  }
  void Reset() {
    ORBIQ::LumiskVk_ReleaseDevice(device_, context_);
    device_ = nullptr;
    context_ = nullptr;
  }
  ID3D11Device* device() const { return device_; }
  ID3D11DeviceContext* context() const { return context_; }

 private:
  ID3D11Device* device_ = nullptr;
  ID3D11DeviceContext* context_ = nullptr;
};

}  // namespace interop
