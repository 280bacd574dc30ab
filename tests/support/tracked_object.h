// The bookkeeping every object of the recording device carries: a kind, an id
// unique across the device, and a COM reference count whose AddRef and Release
// calls are logged and counted, so tests can say "released exactly once" and
// "nothing live at the end".
#pragma once

#include <d3d11.h>

#include <string>
#include <utility>

#include "private_data.h"

namespace lumisk_test {

class RecordingDevice;

enum class ObjectKind {
  kBuffer,
  kTexture2D,
  kShaderResourceView,
  kUnorderedAccessView,
  kSamplerState,
  kComputeShader,
};

const char* KindName(ObjectKind kind);

class TrackedObject {
 public:
  TrackedObject(RecordingDevice& device, ObjectKind kind, int id);
  virtual ~TrackedObject() = default;
  TrackedObject(const TrackedObject&) = delete;
  TrackedObject& operator=(const TrackedObject&) = delete;

  // The name a test gave the object, else its kind and id ("Buffer#3"): for
  // messages and described calls.
  std::string label() const;
  void setName(std::string name) { name_ = std::move(name); }
  // The name the caller gave the object through SetPrivateData, else empty.
  std::string debugName() const { return privateData_.DebugName(); }

  // An object that reached zero stays allocated (so late use is reported as a
  // problem instead of crashing) but is no longer live.
  bool live() const { return refCount_ > 0; }
  int addRefCalls() const { return addRefCalls_; }
  int releaseCalls() const { return releaseCalls_; }

  // The interface pointer the device handed out for this object.
  virtual const void* handle() const = 0;

 protected:
  ULONG CountAddRef();
  ULONG CountRelease();
  HRESULT RefuseQueryInterface(void** object);
  void RecordQuery(const char* method);
  void HandOutDevice(ID3D11Device** device);
  // Private data stays on the object and out of the device's calls, so a
  // sequence of calls reads the same whether the caller names its objects.
  HRESULT GetPrivate(REFGUID guid, UINT* size, void* data);
  HRESULT SetPrivate(REFGUID guid, UINT size, const void* data);

 private:
  RecordingDevice& device_;
  ObjectKind kind_;
  int id_;
  std::string name_;
  PrivateData privateData_;
  ULONG refCount_ = 1;  // the reference the Create* call hands out
  int addRefCalls_ = 0;
  int releaseCalls_ = 0;
};

// IUnknown and ID3D11DeviceChild on top of TrackedObject for one interface.
template <typename Interface>
class RecordedChild : public Interface, public TrackedObject {
 public:
  using TrackedObject::TrackedObject;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override {
    return RefuseQueryInterface(object);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return CountAddRef(); }
  ULONG STDMETHODCALLTYPE Release() override { return CountRelease(); }
  void STDMETHODCALLTYPE GetDevice(ID3D11Device** out) override { HandOutDevice(out); }
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* size, void* data) override {
    return GetPrivate(guid, size, data);
  }
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT size, const void* data) override {
    return SetPrivate(guid, size, data);
  }

  const void* handle() const override { return static_cast<const Interface*>(this); }
};

}  // namespace lumisk_test
