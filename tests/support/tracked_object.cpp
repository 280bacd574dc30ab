/*
 * Logs and counts the COM calls made on one fake object, passing each record and each misuse to
 * the device that owns it. Misuse is reported rather than stopped, so the caller still gets an
 * answer and the test reads the problem afterwards.
 */
#include "tracked_object.h"

#include "recording_device.h"

namespace lumisk_test {

const char* KindName(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kBuffer: return "Buffer";
    case ObjectKind::kTexture2D: return "Texture2D";
    case ObjectKind::kShaderResourceView: return "SRV";
    case ObjectKind::kUnorderedAccessView: return "UAV";
    case ObjectKind::kSamplerState: return "Sampler";
    case ObjectKind::kComputeShader: return "ComputeShader";
  }
  // Reached only by a value outside the enum; with no default label, compilers can warn when a new
  // kind lacks a case.
  return "Object";
}

TrackedObject::TrackedObject(RecordingDevice& device, ObjectKind kind, int id)
    : device_(device), kind_(kind), id_(id) {}

std::string TrackedObject::label() const {
  if (!name_.empty()) return name_;
  // Appended piecewise: GCC 12 at -O3 warns falsely (-Wrestrict) on
  // `"literal" + std::string&&`.
  std::string label = KindName(kind_);
  label += '#';
  label += std::to_string(id_);
  return label;
}

ULONG TrackedObject::CountAddRef() {
  device_.Record({.name = "AddRef", .args = {handle()}});
  ++addRefCalls_;
  // A dead object stays dead: raising the count from 0 would make live() true again and hide later
  // misuse.
  if (!live()) {
    device_.ReportProblem("AddRef on released " + label());
    return 0;
  }
  return ++refCount_;
}

ULONG TrackedObject::CountRelease() {
  device_.Record({.name = "Release", .args = {handle()}});
  // Counted before the check, so a double release shows as 2 calls.
  ++releaseCalls_;
  if (!live()) {
    // Counted and reported, never wrapped below zero.
    device_.ReportProblem("Release on released " + label());
    return 0;
  }
  // Create, AddRef, Release, Release gives 1, 2, 1, 0; a further Release takes the branch above.
  return --refCount_;
}

HRESULT TrackedObject::RefuseQueryInterface(void** object) {
  // d3d11.h declares no interface ids, so no query can be answered.
  device_.Record({.name = "QueryInterface", .args = {handle()}, .result = E_NOINTERFACE});
  if (object) *object = nullptr;
  return E_NOINTERFACE;
}

void TrackedObject::RecordQuery(const char* method) {
  device_.Record({.name = method, .args = {handle()}});
  if (!live()) device_.ReportProblem(std::string(method) + " on released " + label());
}

HRESULT TrackedObject::GetPrivate(REFGUID guid, UINT* size, void* data) {
  // Reported, yet still answered from the stored data.
  if (!live()) device_.ReportProblem("GetPrivateData on released " + label());
  return privateData_.Get(guid, size, data);
}

HRESULT TrackedObject::SetPrivate(REFGUID guid, UINT size, const void* data) {
  if (!live()) device_.ReportProblem("SetPrivateData on released " + label());
  return privateData_.Set(guid, size, data);
}

void TrackedObject::HandOutDevice(ID3D11Device** out) {
  RecordQuery("GetDevice");
  // COM hands out a counted reference.
  device_.AddRef();
  *out = &device_;
}

}  // namespace lumisk_test
