/*
 * Creates the recorded objects, owns them and logs the calls made on the device. A Create method
 * first copies its descriptor into a record, then either rejects bad arguments through Refuse or
 * builds the object and passes it to Finish. Finish asks the fault plan whether this creation
 * fails, and otherwise stores the object, logs the call and hands out the pointer. Objects stay in
 * the list after their last Release and merely stop being live, which lets the context tell a
 * released pointer from a foreign one.
 */
#include "recording_device.h"

#include "recorded_objects.h"

namespace lumisk_test {

// The context receives a reference to a device still under construction, and its constructor only
// stores it.
RecordingDevice::RecordingDevice() : context_(*this) {}

RecordingDevice::~RecordingDevice() = default;

// The results point at entries of the device's own log, in call order, so they must not be used
// after the device is gone.
std::vector<const CallRecord*> RecordingDevice::CallsNamed(std::string_view name) const {
  std::vector<const CallRecord*> named;
  for (const CallRecord& call : calls_)
    if (call.name == name) named.push_back(&call);
  return named;
}

// Selection is by the name's prefix, so refused and validate-only creations are included; their
// created pointer is null.
std::vector<const CallRecord*> RecordingDevice::Creations() const {
  std::vector<const CallRecord*> creations;
  for (const CallRecord& call : calls_)
    if (call.name.starts_with("Create")) creations.push_back(&call);
  return creations;
}

std::vector<const TrackedObject*> RecordingDevice::objects() const {
  std::vector<const TrackedObject*> all;
  for (const auto& object : objects_) all.push_back(object.get());
  return all;
}

std::vector<const TrackedObject*> RecordingDevice::LiveObjects() const {
  std::vector<const TrackedObject*> live;
  for (const auto& object : objects_)
    if (object->live()) live.push_back(object.get());
  return live;
}

// Released objects are found as well, so a caller that needs a usable one has to test live() too,
// as CheckUsable does.
TrackedObject* RecordingDevice::Find(const void* handle) const {
  if (!handle) return nullptr;
  for (const auto& object : objects_)
    if (object->handle() == handle) return object.get();
  return nullptr;
}

// Null counts as usable because binding null is how a slot is cleared. Callers that need a real
// object, such as the view creations, test for null themselves.
bool RecordingDevice::CheckUsable(const void* handle, std::string_view where) {
  if (!handle) return true;
  const TrackedObject* object = Find(handle);
  if (!object) {
    ReportProblem(std::string(where) + ": pointer not from this device");
    return false;
  }
  if (!object->live()) {
    ReportProblem(std::string(where) + ": released " + object->label());
    return false;
  }
  return true;
}

HRESULT RecordingDevice::QueryInterface(REFIID, void** object) {
  Record({.name = "QueryInterface",
          .args = {static_cast<const void*>(this)},
          .result = E_NOINTERFACE});
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

ULONG RecordingDevice::AddRef() {
  Record({.name = "AddRef", .args = {static_cast<const void*>(this)}});
  return ++refCount_;
}

ULONG RecordingDevice::Release() {
  Record({.name = "Release", .args = {static_cast<const void*>(this)}});
  // At 0 the count stays put, since an unsigned decrement would wrap. The device does not delete
  // itself at the last reference, so a test can still read its log afterwards.
  if (refCount_ == 0) {
    ReportProblem("Release on the device beyond its last reference");
    return 0;
  }
  return --refCount_;
}

// Refuse does not consult the fault plan, so a caller that has not been through Finish must count
// the creation itself.
template <typename Interface>
HRESULT RecordingDevice::Refuse(CallRecord record, HRESULT result, Interface** out) {
  // Like the runtime, a refused creation leaves a null out-pointer behind.
  if (out) *out = nullptr;
  record.result = result;
  Record(std::move(record));
  return result;
}

template <typename Object, typename Interface>
HRESULT RecordingDevice::Finish(CallRecord record, std::unique_ptr<Object> object,
                                Interface** out) {
  // The fault is asked for before the null test on out, so a validate-only call also uses up one
  // count. On refusal the object, held by the parameter, is destroyed and never joins the list.
  if (const auto fault = faults_.NextCreation()) return Refuse(std::move(record), *fault, out);
  if (!out) {
    // The runtime's "validate only" form: nothing is created.
    record.result = S_FALSE;
    Record(std::move(record));
    return S_FALSE;
  }
  // The interface pointer is taken before the move empties object. It goes into both the record
  // and the caller's variable, so the two can be compared.
  Interface* handedOut = object.get();
  record.created = handedOut;
  record.result = S_OK;
  objects_.push_back(std::move(object));
  Record(std::move(record));
  *out = handedOut;
  return S_OK;
}

HRESULT RecordingDevice::CreateBuffer(const D3D11_BUFFER_DESC* desc,
                                      const D3D11_SUBRESOURCE_DATA* initialData,
                                      ID3D11Buffer** buffer) {
  CallRecord record{.name = "CreateBuffer", .args = {static_cast<const void*>(initialData)}};
  // The copy is made before any validation, so a refused call still shows the descriptor it was
  // given.
  if (desc) record.bufferDesc = *desc;
  if (!desc || desc->ByteWidth == 0) {
    faults_.NextCreation();  // still one Create* call for the fault count
    return Refuse(std::move(record), E_INVALIDARG, buffer);
  }
  // NextId runs before Finish looks for a fault, so a creation refused there has already taken its
  // id.
  return Finish(std::move(record), std::make_unique<RecordedBuffer>(*this, NextId(), *desc),
                buffer);
}

HRESULT RecordingDevice::CreateTexture2D(const D3D11_TEXTURE2D_DESC* desc,
                                         const D3D11_SUBRESOURCE_DATA* initialData,
                                         ID3D11Texture2D** texture) {
  CallRecord record{.name = "CreateTexture2D", .args = {static_cast<const void*>(initialData)}};
  if (desc) record.texture2DDesc = *desc;
  if (!desc) {
    // The result is ignored: a bad argument returns E_INVALIDARG even when an armed fault falls on
    // this call, and that fault is then spent.
    faults_.NextCreation();
    return Refuse(std::move(record), E_INVALIDARG, texture);
  }
  return Finish(std::move(record), std::make_unique<RecordedTexture2D>(*this, NextId(), *desc),
                texture);
}

// A null resource or descriptor is refused without a problem report, as the test stops before
// CheckUsable. A released or foreign resource is refused and reported.
HRESULT RecordingDevice::CreateShaderResourceView(ID3D11Resource* resource,
                                                  const D3D11_SHADER_RESOURCE_VIEW_DESC* desc,
                                                  ID3D11ShaderResourceView** view) {
  CallRecord record{.name = "CreateShaderResourceView",
                    .args = {static_cast<const void*>(resource)}};
  if (desc) record.srvDesc = *desc;
  // A view of nothing is refused, as the runtime does; a view of a released
  // resource is also the caller's bug.
  if (!resource || !desc || !CheckUsable(resource, "CreateShaderResourceView")) {
    faults_.NextCreation();
    return Refuse(std::move(record), E_INVALIDARG, view);
  }
  return Finish(std::move(record),
                std::make_unique<RecordedShaderResourceView>(*this, NextId(), resource, *desc),
                view);
}

HRESULT RecordingDevice::CreateUnorderedAccessView(ID3D11Resource* resource,
                                                   const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc,
                                                   ID3D11UnorderedAccessView** view) {
  CallRecord record{.name = "CreateUnorderedAccessView",
                    .args = {static_cast<const void*>(resource)}};
  if (desc) record.uavDesc = *desc;
  // The order of the tests matters: CheckUsable accepts null, so the null resource has to be
  // caught first.
  if (!resource || !desc || !CheckUsable(resource, "CreateUnorderedAccessView")) {
    faults_.NextCreation();
    return Refuse(std::move(record), E_INVALIDARG, view);
  }
  return Finish(std::move(record),
                std::make_unique<RecordedUnorderedAccessView>(*this, NextId(), resource, *desc),
                view);
}

HRESULT RecordingDevice::CreateComputeShader(const void* bytecode, SIZE_T length,
                                             ID3D11ClassLinkage* classLinkage,
                                             ID3D11ComputeShader** shader) {
  // The record keeps the bytecode's address and length; the bytes themselves are copied into the
  // shader object.
  CallRecord record{.name = "CreateComputeShader",
                    .args = {bytecode, uint64_t{length}, static_cast<const void*>(classLinkage)}};
  if (!bytecode || length == 0) {
    faults_.NextCreation();
    return Refuse(std::move(record), E_INVALIDARG, shader);
  }
  return Finish(std::move(record),
                std::make_unique<RecordedComputeShader>(*this, NextId(), bytecode, length), shader);
}

HRESULT RecordingDevice::CreateSamplerState(const D3D11_SAMPLER_DESC* desc,
                                            ID3D11SamplerState** sampler) {
  // There are no arguments to list, since the descriptor has its own field and the out-pointer is
  // left out.
  CallRecord record{.name = "CreateSamplerState"};
  if (desc) record.samplerDesc = *desc;
  if (!desc) {
    faults_.NextCreation();
    return Refuse(std::move(record), E_INVALIDARG, sampler);
  }
  return Finish(std::move(record), std::make_unique<RecordedSamplerState>(*this, NextId(), *desc),
                sampler);
}

void RecordingDevice::GetImmediateContext(ID3D11DeviceContext** context) {
  Record({.name = "GetImmediateContext"});
  // The caller receives a counted reference and must release it. The log shows an AddRef on the
  // context after GetImmediateContext.
  context_.AddRef();
  *context = &context_;
}

}  // namespace lumisk_test
