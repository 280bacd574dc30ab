// COM reference counting and private data for every object a device creates.
#pragma once

#include <d3d11.h>

#include <atomic>
#include <memory>
#include <utility>

#include "core.h"
#include "counters.h"
#include "private_data.h"
#include "vulkan_names.h"

namespace d3d11vk {

// Derived is the concrete class, destroyed when the count reaches zero;
// Interface is the D3D11 interface it implements.
template <typename Derived, typename Interface>
class DeviceChild : public Interface, public VulkanBacked {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) final {
    if (object) *object = nullptr;
    return object ? E_NOINTERFACE : E_POINTER;
  }
  ULONG STDMETHODCALLTYPE AddRef() final { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() final {
    const ULONG count = --references_;
    if (count == 0) delete static_cast<Derived*>(this);
    return count;
  }
  void STDMETHODCALLTYPE GetDevice(ID3D11Device** device) final {
    if (device) *device = core_->AcquireDevice();
  }
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* size, void* data) final {
    return privateData_.Get(guid, size, data);
  }
  // A debug name also names the Vulkan objects behind this one.
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT size, const void* data) final {
    const HRESULT result = privateData_.Set(guid, size, data);
    if (SUCCEEDED(result) && guid == WKPDID_D3DDebugObjectName)
      NameVulkanObjects(core_->vk(), privateData_.DebugName());
    return result;
  }

  Core& core() const { return *core_; }

 protected:
  explicit DeviceChild(std::shared_ptr<Core> core) : core_(std::move(core)) {
    CountObjectCreated();
  }
  ~DeviceChild() { CountObjectDestroyed(); }
  DeviceChild(const DeviceChild&) = delete;
  DeviceChild& operator=(const DeviceChild&) = delete;

  std::shared_ptr<Core> core_;

 private:
  std::atomic<ULONG> references_{1};
  PrivateData privateData_;
};

// Adds a reference of its own to the COM object it is given and drops it when
// it goes, for the objects a view or the context's bindings keep alive.
template <typename T>
class RetainedRef {
 public:
  RetainedRef() = default;
  explicit RetainedRef(T* object) : object_(object) {
    if (object_) object_->AddRef();
  }
  RetainedRef(const RetainedRef&) = delete;
  RetainedRef& operator=(const RetainedRef&) = delete;
  ~RetainedRef() { Reset(); }

  void Reset(T* object = nullptr) {
    if (object) object->AddRef();
    T* old = std::exchange(object_, object);
    if (old) old->Release();
  }
  T* get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }

 private:
  T* object_ = nullptr;
};

}  // namespace d3d11vk
