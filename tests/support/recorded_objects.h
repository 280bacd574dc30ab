// The resources, views, samplers and shaders the recording device hands out.
// They only keep what their creation received; GPU work is never simulated.
#pragma once

#include <d3d11.h>

#include <cstddef>
#include <vector>

#include "tracked_object.h"

namespace lumisk_test {

class RecordedBuffer final : public RecordedChild<ID3D11Buffer> {
 public:
  RecordedBuffer(RecordingDevice& device, int id, const D3D11_BUFFER_DESC& desc);

  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_BUFFER_DESC* desc) override;

  const D3D11_BUFFER_DESC& desc() const { return desc_; }
  // CPU-visible storage behind Map: ByteWidth bytes for CPU-writable buffers,
  // else empty.
  std::vector<std::byte>& contents() { return contents_; }
  bool mapped() const { return mapped_; }
  void setMapped(bool mapped) { mapped_ = mapped; }

 private:
  D3D11_BUFFER_DESC desc_;
  std::vector<std::byte> contents_;
  bool mapped_ = false;
};

class RecordedTexture2D final : public RecordedChild<ID3D11Texture2D> {
 public:
  RecordedTexture2D(RecordingDevice& device, int id, const D3D11_TEXTURE2D_DESC& desc);

  void STDMETHODCALLTYPE GetType(D3D11_RESOURCE_DIMENSION* dimension) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_TEXTURE2D_DESC* desc) override;

 private:
  D3D11_TEXTURE2D_DESC desc_;
};

// Views do not hold a reference on their resource: the tests count the
// library's own AddRef and Release calls, and an extra internal reference would
// only blur what "live" means.
class RecordedShaderResourceView final : public RecordedChild<ID3D11ShaderResourceView> {
 public:
  RecordedShaderResourceView(RecordingDevice& device, int id, ID3D11Resource* resource,
                             const D3D11_SHADER_RESOURCE_VIEW_DESC& desc);

  void STDMETHODCALLTYPE GetResource(ID3D11Resource** resource) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) override;

 private:
  ID3D11Resource* resource_;
  D3D11_SHADER_RESOURCE_VIEW_DESC desc_;
};

class RecordedUnorderedAccessView final : public RecordedChild<ID3D11UnorderedAccessView> {
 public:
  RecordedUnorderedAccessView(RecordingDevice& device, int id, ID3D11Resource* resource,
                              const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc);

  void STDMETHODCALLTYPE GetResource(ID3D11Resource** resource) override;
  void STDMETHODCALLTYPE GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) override;

  // Without the query GetResource records, or its reference.
  const ID3D11Resource* resource() const { return resource_; }
  const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc() const { return desc_; }

 private:
  ID3D11Resource* resource_;
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc_;
};

class RecordedSamplerState final : public RecordedChild<ID3D11SamplerState> {
 public:
  RecordedSamplerState(RecordingDevice& device, int id, const D3D11_SAMPLER_DESC& desc);

  void STDMETHODCALLTYPE GetDesc(D3D11_SAMPLER_DESC* desc) override;

 private:
  D3D11_SAMPLER_DESC desc_;
};

class RecordedComputeShader final : public RecordedChild<ID3D11ComputeShader> {
 public:
  // Copies the bytecode, so the shader can be compared after the caller's
  // storage is gone.
  RecordedComputeShader(RecordingDevice& device, int id, const void* bytecode, SIZE_T length);

  const std::vector<std::byte>& bytecode() const { return bytecode_; }

 private:
  std::vector<std::byte> bytecode_;
};

}  // namespace lumisk_test
