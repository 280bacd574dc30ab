// An in-memory ID3D11Device and immediate context that run nothing and record
// everything: every call with copied arguments, every object with a kind, an
// id and a reference count, and anything a real runtime would reject (release
// of a dead object, binding a released view, Unmap without Map) as a problem.
//
//   RecordingDevice device;
//   desc.device = &device;
//   desc.deviceContext = device.context();
//   device.FailCreation(3);         // the third Create* call from now fails
//   Lumisk_Initialize(desc);
//   for (const CallRecord& call : device.calls()) ...
//   EXPECT_TRUE(device.LiveObjects().empty());
#pragma once

#include <d3d11.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "call_record.h"
#include "fault_plan.h"
#include "recording_context.h"
#include "tracked_object.h"

namespace lumisk_test {

class RecordingDevice final : public ID3D11Device {
 public:
  RecordingDevice();
  virtual ~RecordingDevice();
  RecordingDevice(const RecordingDevice&) = delete;
  RecordingDevice& operator=(const RecordingDevice&) = delete;

  RecordingContext* context() { return &context_; }
  const RecordingContext* context() const { return &context_; }

  // ---- What the tests read ----
  // Every call since construction or the last ClearCalls, in order.
  const std::vector<CallRecord>& calls() const { return calls_; }
  std::vector<const CallRecord*> CallsNamed(std::string_view name) const;
  // The records of Create* calls, failed ones included, in order.
  std::vector<const CallRecord*> Creations() const;
  void ClearCalls() { calls_.clear(); }

  // Every object this device ever handed out, in creation order.
  std::vector<const TrackedObject*> objects() const;
  std::vector<const TrackedObject*> LiveObjects() const;
  // The object behind an interface pointer this device handed out, else null.
  TrackedObject* Find(const void* handle) const;
  template <typename T>
  T* FindAs(const void* handle) const {
    return dynamic_cast<T*>(Find(handle));
  }

  // Misuse a real runtime would reject or a debug layer would report.
  const std::vector<std::string>& problems() const { return problems_; }
  // The device's own reference count; the library must leave it at 1.
  ULONG refCount() const { return refCount_; }

  // ---- Fault injection (see FaultPlan) ----
  void FailCreation(int nth, HRESULT result = E_OUTOFMEMORY) { faults_.FailCreation(nth, result); }
  void FailEveryMap(MapFault fault = {}) { faults_.FailEveryMap(fault); }
  void FailNthMap(int nth, MapFault fault = {}) { faults_.FailNthMap(nth, fault); }

  // ---- Used by the context and the objects ----
  void Record(CallRecord record) { calls_.push_back(std::move(record)); }
  void ReportProblem(std::string problem) { problems_.push_back(std::move(problem)); }
  // Null, or a live object of this device; anything else is reported.
  bool CheckUsable(const void* handle, std::string_view where);
  std::optional<MapFault> NextMapFault() { return faults_.NextMap(); }

  // ---- IUnknown ----
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;

  // ---- ID3D11Device ----
  HRESULT STDMETHODCALLTYPE CreateBuffer(const D3D11_BUFFER_DESC* desc,
                                         const D3D11_SUBRESOURCE_DATA* initialData,
                                         ID3D11Buffer** buffer) override;
  HRESULT STDMETHODCALLTYPE CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc,
                                            const D3D11_SUBRESOURCE_DATA* initialData,
                                            ID3D11Texture2D** texture) override;
  HRESULT STDMETHODCALLTYPE CreateShaderResourceView(ID3D11Resource* resource,
                                                     const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                     ID3D11ShaderResourceView** view) override;
  HRESULT STDMETHODCALLTYPE CreateUnorderedAccessView(ID3D11Resource* resource,
                                                      const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                      ID3D11UnorderedAccessView** view) override;
  HRESULT STDMETHODCALLTYPE CreateComputeShader(const void* bytecode, SIZE_T length,
                                                ID3D11ClassLinkage* classLinkage,
                                                ID3D11ComputeShader** shader) override;
  HRESULT STDMETHODCALLTYPE CreateSamplerState(const D3D11_SAMPLER_DESC* desc,
                                               ID3D11SamplerState** sampler) override;
  void STDMETHODCALLTYPE GetImmediateContext(ID3D11DeviceContext** context) override;

 private:
  // Shared tail of every Create*: applies an armed fault, else keeps the object
  // and hands it out. Returns the HRESULT and records the call.
  template <typename Object, typename Interface>
  HRESULT Finish(CallRecord record, std::unique_ptr<Object> object, Interface** out);
  template <typename Interface>
  HRESULT Refuse(CallRecord record, HRESULT result, Interface** out);
  int NextId() { return static_cast<int>(objects_.size()) + 1; }

  RecordingContext context_;
  FaultPlan faults_;
  std::vector<CallRecord> calls_;
  std::vector<std::unique_ptr<TrackedObject>> objects_;
  std::vector<std::string> problems_;
  ULONG refCount_ = 1;
};

}  // namespace lumisk_test
