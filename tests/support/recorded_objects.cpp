/*
 * Implements the objects that the recording device creates: each stores its creation data and
 * gives it back on request. The COM queries log themselves through RecordQuery before they answer,
 * so a test sees them in order with the other calls. Buffers also carry the bytes behind Map and
 * Unmap, which the context fills and reads.
 */
#include "recorded_objects.h"

#include <cstring>

namespace lumisk_test {

// The storage starts as zero bytes. Where it stays empty, RecordingContext::Map takes that as the
// sign that the buffer cannot be mapped.
RecordedBuffer::RecordedBuffer(RecordingDevice& device, int id, const D3D11_BUFFER_DESC& desc)
    : RecordedChild(device, ObjectKind::kBuffer, id), desc_(desc) {
  // Only CPU-writable buffers get storage: accumulation buffers can be
  // gigabytes and are never read here.
  if (desc.CPUAccessFlags & D3D11_CPU_ACCESS_WRITE) contents_.resize(desc.ByteWidth);
}

void RecordedBuffer::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  RecordQuery("GetType");
  *dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
}

void RecordedBuffer::GetDesc(D3D11_BUFFER_DESC* desc) {
  RecordQuery("GetDesc");
  *desc = desc_;
}

RecordedTexture2D::RecordedTexture2D(RecordingDevice& device, int id,
                                     const D3D11_TEXTURE2D_DESC& desc)
    : RecordedChild(device, ObjectKind::kTexture2D, id), desc_(desc) {}

void RecordedTexture2D::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  RecordQuery("GetType");
  *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
}

void RecordedTexture2D::GetDesc(D3D11_TEXTURE2D_DESC* desc) {
  RecordQuery("GetDesc");
  *desc = desc_;
}

// The resource is kept as a plain pointer without AddRef, so creating a view leaves the resource's
// reference count unchanged.
RecordedShaderResourceView::RecordedShaderResourceView(RecordingDevice& device, int id,
                                                       ID3D11Resource* resource,
                                                       const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : RecordedChild(device, ObjectKind::kShaderResourceView, id),
      resource_(resource),
      desc_(desc) {}

// The query is logged before the AddRef, so the log reads GetResource and then AddRef on the
// resource. The caller owns that reference and has to release it.
void RecordedShaderResourceView::GetResource(ID3D11Resource** resource) {
  RecordQuery("GetResource");
  // COM hands out a counted reference; it shows in the log as an AddRef.
  resource_->AddRef();
  *resource = resource_;
}

void RecordedShaderResourceView::GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) {
  RecordQuery("GetDesc");
  *desc = desc_;
}

RecordedUnorderedAccessView::RecordedUnorderedAccessView(
    RecordingDevice& device, int id, ID3D11Resource* resource,
    const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc)
    : RecordedChild(device, ObjectKind::kUnorderedAccessView, id),
      resource_(resource),
      desc_(desc) {}

void RecordedUnorderedAccessView::GetResource(ID3D11Resource** resource) {
  RecordQuery("GetResource");
  // As with the shader resource view, the caller receives a counted reference; without this AddRef
  // its matching Release would drop a reference that someone else holds.
  resource_->AddRef();
  *resource = resource_;
}

void RecordedUnorderedAccessView::GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) {
  RecordQuery("GetDesc");
  *desc = desc_;
}

RecordedSamplerState::RecordedSamplerState(RecordingDevice& device, int id,
                                           const D3D11_SAMPLER_DESC& desc)
    : RecordedChild(device, ObjectKind::kSamplerState, id), desc_(desc) {}

void RecordedSamplerState::GetDesc(D3D11_SAMPLER_DESC* desc) {
  RecordQuery("GetDesc");
  *desc = desc_;
}

RecordedComputeShader::RecordedComputeShader(RecordingDevice& device, int id, const void* bytecode,
                                             SIZE_T length)
    : RecordedChild(device, ObjectKind::kComputeShader, id), bytecode_(length) {
  // The guard keeps memcpy from being called with null pointers, which is undefined even for zero
  // bytes: an empty vector may return null from data(). The device refuses a zero length before it
  // gets here.
  if (length) std::memcpy(bytecode_.data(), bytecode, length);
}

}  // namespace lumisk_test
