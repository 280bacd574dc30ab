// Sees every object a device creates and every dispatch and clear its
// immediate context records, by putting hooks in the entries of their method
// tables that the library calls through: each forwards to the original entry
// and tells a sink. The library is handed the device and the context
// themselves, so it runs on Wine's Direct3D 11 untouched, with no wrapper
// between them that could differ from the real objects in what it accepts.
//
// The tables belong to Wine's d3d11.dll and are shared by every object of
// their kind, so one set of hooks exists at a time. This header names no
// Direct3D type: its unit sees the interfaces as C structures (CINTERFACE),
// which name each entry of a table, while the rest of the program sees them as
// C++ classes; the two meet as the same COM pointers, passed as void*.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace wine_check {

// Told on the thread that made the call, after the original entry returned
// (before it, for a dispatch and a clear).
class DeviceCallSink {
 public:
  virtual ~DeviceCallSink() = default;
  // A creation method of the device, such as "CreateBuffer", returned S_OK
  // with `object`, an ID3D11DeviceChild.
  virtual void Created(const char* method, void* object) = 0;
  // CreateComputeShader made `shader` from this code.
  virtual void KernelCode(void* shader, const void* code, size_t size) = 0;
  virtual void Dispatched(uint32_t x, uint32_t y, uint32_t z) = 0;
  virtual void DispatchedIndirect() = 0;
  // A ClearUnorderedAccessViewUint or ...Float of the view, an ID3D11UnorderedAccessView.
  virtual void Cleared(void* view) = 0;
};

class DeviceHooks {
 public:
  // device: an ID3D11Device; context: its immediate ID3D11DeviceContext.
  DeviceHooks(void* device, void* context, DeviceCallSink& sink);
  // Removes the hooks if they are still in place.
  ~DeviceHooks();
  DeviceHooks(const DeviceHooks&) = delete;
  DeviceHooks& operator=(const DeviceHooks&) = delete;

  // False when another set of hooks was in place or a table would not take
  // its hooks; then none is in place.
  bool installed() const { return installed_; }

  // Puts the original entries back; false when one would not go back.
  bool Remove();

 private:
  bool installed_ = false;
};

}  // namespace wine_check
