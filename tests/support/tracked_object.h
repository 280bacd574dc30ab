// The bookkeeping every object of the recording device carries: a kind, an id
// unique across the device, and a COM reference count whose AddRef and Release
// calls are logged and counted, so tests can say "released exactly once" and
// "nothing live at the end".
#pragma once

#include <d3d11.h>

#include <string>
#include <utility>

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

 private:
  RecordingDevice& device_;
  ObjectKind kind_;
  int id_;
  std::string name_;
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

  const void* handle() const override { return static_cast<const Interface*>(this); }
};

}  // namespace lumisk_test
