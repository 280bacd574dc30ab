// Takes over the one reference it is handed to a COM object (a D3D11 device,
// context, resource, view, shader or sampler), adding none, and releases it
// when it goes, so every exit path of the code holding it releases what it
// created. Works with the Windows SDK's <d3d11.h> and with ours.
#pragma once

#include <utility>

template <typename T>
class OwnedRef {
 public:
  OwnedRef() = default;
  explicit OwnedRef(T* object) : object_(object) {}  // adopts the caller's reference
  OwnedRef(OwnedRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
  OwnedRef& operator=(OwnedRef&& other) noexcept {
    if (this != &other) {
      Reset();
      object_ = std::exchange(other.object_, nullptr);
    }
    return *this;
  }
  OwnedRef(const OwnedRef&) = delete;
  OwnedRef& operator=(const OwnedRef&) = delete;
  ~OwnedRef() { Reset(); }

  // For creation calls that write the new object through a T**.
  T** Put() {
    Reset();
    return &object_;
  }
  T* Get() const { return object_; }
  T* operator->() const { return object_; }
  explicit operator bool() const { return object_ != nullptr; }
  T* Detach() { return std::exchange(object_, nullptr); }
  void Reset() {
    if (object_) object_->Release();
    object_ = nullptr;
  }

 private:
  T* object_ = nullptr;
};
