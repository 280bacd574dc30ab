/*
 * Logs context commands in the owning device and checks the pointers they carry; no GPU work is
 * done. Binding, copy and clear commands are logged first and checked second, so a call with a bad
 * pointer still appears in the log. Map and Unmap log at their end instead, once the result or the
 * uploaded bytes are known. Between the two, the buffer's mapped flag and its contents hold the
 * state, so a successful Map must be followed by Unmap before the same buffer can be mapped again.
 */
#include "recording_context.h"

#include <algorithm>

#include "recorded_objects.h"
#include "recording_device.h"

namespace lumisk_test {

// A null array is accepted, and so are null entries, since CheckUsable passes null: both are ways
// to leave slots unbound.
template <typename T>
void RecordingContext::CheckEach(T* const* array, UINT count, const char* where) {
  if (!array) return;
  for (UINT i = 0; i < count; ++i) device_.CheckUsable(array[i], where);
}

// No interface is offered, whatever is asked for, and the out-pointer is cleared so the caller
// cannot use a stale one.
HRESULT RecordingContext::QueryInterface(REFIID, void** object) {
  device_.Record({.name = "QueryInterface",
                  .args = {static_cast<const void*>(this)},
                  .result = E_NOINTERFACE});
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

ULONG RecordingContext::AddRef() {
  device_.Record({.name = "AddRef", .args = {static_cast<const void*>(this)}});
  return ++refCount_;
}

ULONG RecordingContext::Release() {
  device_.Record({.name = "Release", .args = {static_cast<const void*>(this)}});
  // The count is unsigned, so lowering it from 0 would wrap to a huge value. The extra Release is
  // reported and the count stays at 0. Reaching 0 destroys nothing, because the context is a
  // member of the device.
  if (refCount_ == 0) {
    device_.ReportProblem("Release on the context beyond its last reference");
    return 0;
  }
  return --refCount_;
}

void RecordingContext::GetDevice(ID3D11Device** device) {
  device_.Record({.name = "GetDevice", .args = {static_cast<const void*>(this)}});
  // The caller gets a counted reference, which adds an AddRef entry for the device right after
  // GetDevice in the log.
  device_.AddRef();
  *device = &device_;
}

void RecordingContext::CSSetShaderResources(UINT startSlot, UINT count,
                                            ID3D11ShaderResourceView* const* views) {
  device_.Record({.name = "CSSetShaderResources",
                  .args = {uint64_t{startSlot}, uint64_t{count}, PointerArray(views, count)}});
  CheckEach(views, count, "CSSetShaderResources");
}

// The view pointers are copied into the record, but initialCounts is logged as an address only;
// its values are not kept.
void RecordingContext::CSSetUnorderedAccessViews(UINT startSlot, UINT count,
                                                 ID3D11UnorderedAccessView* const* views,
                                                 const UINT* initialCounts) {
  device_.Record({.name = "CSSetUnorderedAccessViews",
                  .args = {uint64_t{startSlot}, uint64_t{count}, PointerArray(views, count),
                           static_cast<const void*>(initialCounts)}});
  CheckEach(views, count, "CSSetUnorderedAccessViews");
}

void RecordingContext::CSSetShader(ID3D11ComputeShader* shader,
                                   ID3D11ClassInstance* const* classInstances,
                                   UINT classInstanceCount) {
  device_.Record(
      {.name = "CSSetShader",
       .args = {static_cast<const void*>(shader), PointerArray(classInstances, classInstanceCount),
                uint64_t{classInstanceCount}}});
  device_.CheckUsable(shader, "CSSetShader");
}

void RecordingContext::CSSetSamplers(UINT startSlot, UINT count,
                                     ID3D11SamplerState* const* samplers) {
  device_.Record({.name = "CSSetSamplers",
                  .args = {uint64_t{startSlot}, uint64_t{count}, PointerArray(samplers, count)}});
  CheckEach(samplers, count, "CSSetSamplers");
}

void RecordingContext::CSSetConstantBuffers(UINT startSlot, UINT count,
                                            ID3D11Buffer* const* buffers) {
  device_.Record({.name = "CSSetConstantBuffers",
                  .args = {uint64_t{startSlot}, uint64_t{count}, PointerArray(buffers, count)}});
  CheckEach(buffers, count, "CSSetConstantBuffers");
}

void RecordingContext::Dispatch(UINT x, UINT y, UINT z) {
  device_.Record({.name = "Dispatch", .args = {uint64_t{x}, uint64_t{y}, uint64_t{z}}});
}

HRESULT RecordingContext::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType,
                              UINT mapFlags, D3D11_MAPPED_SUBRESOURCE* mapped) {
  // The record is prepared here and logged at whichever exit is taken, so each Map leaves one
  // entry with its final result.
  CallRecord record{.name = "Map",
                    .args = {static_cast<const void*>(resource), uint64_t{subresource},
                             uint64_t{static_cast<UINT>(mapType)}, uint64_t{mapFlags}}};
  *mapped = {};
  auto* buffer = device_.FindAs<RecordedBuffer>(resource);
  // Only CPU-writable buffers have storage to hand out; mapping anything else,
  // or a buffer twice, is refused as the runtime would.
  if (!device_.CheckUsable(resource, "Map") || !buffer || buffer->contents().empty() ||
      buffer->mapped() || subresource != 0) {
    // A released or foreign resource gives two reports, one from CheckUsable and this one; an
    // unsuitable but live buffer gives only this one.
    device_.ReportProblem("Map of " + (buffer ? buffer->label() : std::string("a non-buffer")) +
                          " that cannot be mapped");
    record.result = E_INVALIDARG;
    device_.Record(std::move(record));
    return E_INVALIDARG;
  }

  // Only a mapping that passed the checks above asks for a fault, so a Map rejected there does not
  // move the countdown.
  if (const auto fault = device_.NextMapFault()) {
    if (fault->provideData) {
      // The pointer leads to a separate block of the buffer's size, and the buffer is not marked
      // as mapped. Later refusals may move the outer vector's elements, but each block keeps its
      // heap memory, so pointers handed out earlier stay valid.
      refusedMapMemory_.emplace_back(buffer->contents().size(), kUnwrittenByte);
      mapped->pData = refusedMapMemory_.back().data();
    }
    record.result = fault->result;
    device_.Record(std::move(record));
    return fault->result;
  }

  // This happens for every map type, so nothing from an earlier upload survives into the next one.
  std::fill(buffer->contents().begin(), buffer->contents().end(), kUnwrittenByte);
  buffer->setMapped(true);
  mapped->pData = buffer->contents().data();
  // A buffer is a single row, so both pitches equal its full size.
  mapped->RowPitch = buffer->desc().ByteWidth;
  mapped->DepthPitch = buffer->desc().ByteWidth;
  record.result = S_OK;
  device_.Record(std::move(record));
  return S_OK;
}

void RecordingContext::Unmap(ID3D11Resource* resource, UINT subresource) {
  CallRecord record{.name = "Unmap",
                    .args = {static_cast<const void*>(resource), uint64_t{subresource}}};
  auto* buffer = device_.FindAs<RecordedBuffer>(resource);
  if (buffer && buffer->mapped()) {
    // The bytes are copied because the next Map overwrites the storage; the record must keep what
    // this upload held.
    record.uploaded = buffer->contents();
    buffer->setMapped(false);
  } else {
    // The call is still logged, with uploaded left empty.
    device_.ReportProblem("Unmap without a matching Map");
  }
  device_.Record(std::move(record));
}

// No contents are copied between the resources. Each pointer is checked by itself, so two bad ones
// give two reports.
void RecordingContext::CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
  device_.Record(
      {.name = "CopyResource",
       .args = {static_cast<const void*>(destination), static_cast<const void*>(source)}});
  device_.CheckUsable(destination, "CopyResource");
  device_.CheckUsable(source, "CopyResource");
}

// The four values are stored as integers, so the caller's array may change afterwards.
void RecordingContext::ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view,
                                                    const UINT values[4]) {
  device_.Record({.name = "ClearUnorderedAccessViewUint",
                  .args = {static_cast<const void*>(view), uint64_t{values[0]}, uint64_t{values[1]},
                           uint64_t{values[2]}, uint64_t{values[3]}}});
  device_.CheckUsable(view, "ClearUnorderedAccessViewUint");
}

void RecordingContext::Flush() {
  device_.Record({.name = "Flush"});
}

}  // namespace lumisk_test
