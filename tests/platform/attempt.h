// Runs one creation call with its out pointer preset to a non-null marker, to
// see both the result and whether a failing call nulled the out pointer.
#pragma once

#include <d3d11.h>

#include <cstdint>

#include "owned_ref.h"

struct Attempt {
  HRESULT result = E_FAIL;
  bool outNulled = false;              // the call set the out pointer to null
  bool outUntouched = false;           // the call left the marker in place
  OwnedRef<ID3D11DeviceChild> object;  // what the call returned, if anything
};

// `call` takes the typed out pointer, T**, and returns the HRESULT.
template <typename T, typename Call>
Attempt Try(Call call) {
  // Never dereferenced: only compared, to tell "untouched" from "written".
  T* const marker = reinterpret_cast<T*>(uintptr_t{0x40});
  T* out = marker;
  Attempt attempt;
  attempt.result = call(&out);
  attempt.outNulled = out == nullptr;
  attempt.outUntouched = out == marker;
  if (!attempt.outNulled && !attempt.outUntouched)
    attempt.object = OwnedRef<ID3D11DeviceChild>(out);
  return attempt;
}
