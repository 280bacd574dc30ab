// One call made on the recording device, its context or an object they handed
// out, with every argument copied at the time of the call.
#pragma once

#include <d3d11.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace lumisk_test {

// An argument as the call saw it: an integer, a pointer, or the contents of a
// pointer array (an array pointer that was null is recorded as a null pointer).
using CallArg = std::variant<uint64_t, const void*, std::vector<const void*>>;

// Every member has a default, so a call is recorded with designated
// initialisers that name only what it sets.
struct CallRecord {
  // The method name as declared in d3d11.h, e.g. "CreateBuffer", "Dispatch".
  std::string name;
  // The arguments in signature order. Methods of an object (AddRef, Release,
  // GetDesc, ...) record the object as their first argument; out-pointers and
  // descriptor pointers are left out, descriptors are copied below instead.
  std::vector<CallArg> args = {};
  // What the call returned, for methods that return an HRESULT.
  std::optional<HRESULT> result = {};
  // The object a Create* call handed out, null when it failed.
  const void* created = nullptr;

  // Copies of the descriptors a Create* call received (absent when null).
  std::optional<D3D11_BUFFER_DESC> bufferDesc = {};
  std::optional<D3D11_TEXTURE2D_DESC> texture2DDesc = {};
  std::optional<D3D11_SHADER_RESOURCE_VIEW_DESC> srvDesc = {};
  std::optional<D3D11_UNORDERED_ACCESS_VIEW_DESC> uavDesc = {};
  std::optional<D3D11_SAMPLER_DESC> samplerDesc = {};

  // Unmap: the whole mapped region as it stood when Unmap was called.
  std::vector<std::byte> uploaded = {};

  // Typed access to args[index]; throws std::bad_variant_access on a mismatch.
  uint64_t Uint(size_t index) const { return std::get<uint64_t>(args.at(index)); }
  const void* Pointer(size_t index) const { return std::get<const void*>(args.at(index)); }
};

// Copies count pointers from array, or records a null array as a null pointer.
template <typename T>
CallArg PointerArray(T* const* array, UINT count) {
  if (!array) return static_cast<const void*>(nullptr);
  return std::vector<const void*>(array, array + count);
}

}  // namespace lumisk_test
