// What the library does to the device in each of its calls, as the device
// hooks tell it: the objects the call creates, each held by a reference of
// the recorder's so that it can still be looked at after the library lets it
// go, and the clears and dispatches it records, with the kernel and the views
// bound at each dispatch. Outside a call nothing is recorded: what the check
// makes for itself is not the library's.
#pragma once

#include <d3d11.h>
#include <stdint.h>

#include <span>
#include <string>
#include <vector>

#include "device_hooks.h"
#include "step_listing.h"

namespace wine_check {

struct CreatedObject {
  ID3D11DeviceChild* object;  // holds the recorder's reference
  std::string method;         // "CreateBuffer"
  std::vector<uint8_t> code;  // what CreateComputeShader was given
};

class CallRecorder final : public DeviceCallSink {
 public:
  // output: the caller's view, which listings call kOutputView.
  CallRecorder(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* output);
  ~CallRecorder() override;
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  void Begin();
  // The call's objects by name, read now that the call has named them, its
  // clears and dispatches; the step and the result are the caller's to fill in.
  StepRecord End();
  // The objects the last call created.
  std::span<const CreatedObject> CreatedInCall() const;
  // How the listing names an object a call created: a structured buffer's
  // view with the elements it covers.
  static std::string CreatedName(ID3D11DeviceChild* object);

  // Drops every reference the recorder holds, the last object first. The
  // objects someone else still held then: "Lumisk grid A (1 reference left)";
  // an object handed out by several creations counts the recorder's
  // references of each.
  std::vector<std::string> ReleaseAll();

  void Created(const char* method, void* object) override;
  void KernelCode(void* shader, const void* code, size_t size) override;
  void Dispatched(uint32_t x, uint32_t y, uint32_t z) override;
  void DispatchedIndirect() override;
  void Cleared(void* view) override;

 private:
  std::string ViewName(ID3D11UnorderedAccessView* view) const;

  ID3D11DeviceContext* context_;
  ID3D11UnorderedAccessView* output_;
  bool recording_ = false;
  std::vector<CreatedObject> objects_;
  size_t firstInCall_ = 0;
  std::vector<std::string> cleared_;
  std::vector<Dispatch> dispatches_;
};

}  // namespace wine_check
