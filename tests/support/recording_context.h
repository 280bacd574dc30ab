// The immediate context of a RecordingDevice: records every command, checks
// that what it binds is alive, and backs Map with the buffer's own storage so
// the bytes written before Unmap can be captured.
#pragma once

#include <d3d11.h>

#include <cstddef>
#include <vector>

#include "private_data.h"

namespace lumisk_test {

class RecordingDevice;

// Written over a buffer's storage at every Map, so bytes the caller did not
// write stand out in the captured upload.
inline constexpr std::byte kUnwrittenByte{0xCD};

class RecordingContext final : public ID3D11DeviceContext {
 public:
  explicit RecordingContext(RecordingDevice& device) : device_(device) {}
  virtual ~RecordingContext() = default;
  RecordingContext(const RecordingContext&) = delete;
  RecordingContext& operator=(const RecordingContext&) = delete;

  ULONG refCount() const { return refCount_; }
  // The memory handed out by refused mappings that still provided a pointer
  // (MapFault::provideData), one block per refusal, filled with kUnwrittenByte.
  // Any other byte in them was written through a mapping that did not exist.
  const std::vector<std::vector<std::byte>>& refusedMapMemory() const { return refusedMapMemory_; }

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  void STDMETHODCALLTYPE GetDevice(ID3D11Device** device) override;
  // Kept on the context, unrecorded, as the objects keep theirs.
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* size, void* data) override {
    return privateData_.Get(guid, size, data);
  }
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT size, const void* data) override {
    return privateData_.Set(guid, size, data);
  }

  void STDMETHODCALLTYPE CSSetShaderResources(UINT startSlot, UINT count,
                                              ID3D11ShaderResourceView* const* views) override;
  void STDMETHODCALLTYPE CSSetUnorderedAccessViews(UINT startSlot, UINT count,
                                                   ID3D11UnorderedAccessView* const* views,
                                                   const UINT* initialCounts) override;
  void STDMETHODCALLTYPE CSSetShader(ID3D11ComputeShader* shader,
                                     ID3D11ClassInstance* const* classInstances,
                                     UINT classInstanceCount) override;
  void STDMETHODCALLTYPE CSSetSamplers(UINT startSlot, UINT count,
                                       ID3D11SamplerState* const* samplers) override;
  void STDMETHODCALLTYPE CSSetConstantBuffers(UINT startSlot, UINT count,
                                              ID3D11Buffer* const* buffers) override;
  void STDMETHODCALLTYPE Dispatch(UINT x, UINT y, UINT z) override;
  HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP mapType,
                                UINT mapFlags, D3D11_MAPPED_SUBRESOURCE* mapped) override;
  void STDMETHODCALLTYPE Unmap(ID3D11Resource* resource, UINT subresource) override;
  void STDMETHODCALLTYPE CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;
  void STDMETHODCALLTYPE ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view,
                                                      const UINT values[4]) override;
  void STDMETHODCALLTYPE Flush() override;

 private:
  template <typename T>
  void CheckEach(T* const* array, UINT count, const char* where);

  RecordingDevice& device_;
  ULONG refCount_ = 1;
  PrivateData privateData_;
  std::vector<std::vector<std::byte>> refusedMapMemory_;
};

}  // namespace lumisk_test
