// The private data of one object implementing ID3D11DeviceChild, kept as
// SetPrivateData and GetPrivateData document it: a copy of the caller's bytes
// under each GUID. For the implementations of the interfaces (the Vulkan
// layer, the recording test device), which share the documented semantics.
#pragma once

#include <d3d11.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

class PrivateData {
 public:
  // Copies size bytes under guid, replacing what it held; size 0 removes it.
  // Bytes without a pointer to them are E_INVALIDARG.
  HRESULT Set(REFGUID guid, UINT size, const void* data) {
    if (size != 0 && !data) return E_INVALIDARG;
    const auto found = Find(guid);
    if (size == 0) {
      if (found != entries_.end()) entries_.erase(found);
      return S_OK;
    }
    const auto* bytes = static_cast<const unsigned char*>(data);
    if (found != entries_.end())
      found->bytes.assign(bytes, bytes + size);
    else
      entries_.push_back({guid, std::vector<unsigned char>(bytes, bytes + size)});
    return S_OK;
  }

  // With data null, *size becomes the size held. A buffer too small for it is
  // DXGI_ERROR_MORE_DATA with the size needed in *size, a GUID that holds
  // nothing DXGI_ERROR_NOT_FOUND with *size 0.
  HRESULT Get(REFGUID guid, UINT* size, void* data) const {
    if (!size) return E_INVALIDARG;
    const auto found = Find(guid);
    if (found == entries_.end()) {
      *size = 0;
      return DXGI_ERROR_NOT_FOUND;
    }
    const auto held = static_cast<UINT>(found->bytes.size());
    if (data && *size < held) {
      *size = held;
      return DXGI_ERROR_MORE_DATA;
    }
    if (data) std::memcpy(data, found->bytes.data(), held);
    *size = held;
    return S_OK;
  }

  // The bytes under WKPDID_D3DDebugObjectName up to the first zero, if any.
  std::string DebugName() const {
    const auto found = Find(WKPDID_D3DDebugObjectName);
    if (found == entries_.end()) return {};
    const auto end = std::find(found->bytes.begin(), found->bytes.end(), 0);
    return std::string(found->bytes.begin(), end);
  }

 private:
  struct Entry {
    GUID guid;
    std::vector<unsigned char> bytes;
  };

  std::vector<Entry>::iterator Find(REFGUID guid) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& entry) { return entry.guid == guid; });
  }
  std::vector<Entry>::const_iterator Find(REFGUID guid) const {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const Entry& entry) { return entry.guid == guid; });
  }

  std::vector<Entry> entries_;
};
