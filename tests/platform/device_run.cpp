/*
 * Creates a device, runs one compute dispatch on it, checks the result and destroys the device,
 * then reports how far the pipeline-cache counters moved meanwhile. The counters are read before
 * the device exists and again after it is gone, so the differences include what creation loads and
 * what destruction writes. A failure at any step shows up as a false result in the returned
 * struct, not as a test assertion.
 */
#include "device_run.h"

#include <d3d11.h>

#include <cstring>
#include <vector>

#include "d3d11_vulkan.h"
#include "descs.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "owned_ref.h"

namespace {

constexpr UINT kElements = 128;  // two groups of GroupIdsCS

// Dispatches GroupIdsCS over a buffer and reads it back: the pipeline made
// with the cache, whatever the cache held, must compute the same thing.
bool GroupIdsComputed(ID3D11Device* device, ID3D11DeviceContext* context) {
  const D3D11_BUFFER_DESC desc = StructuredBufferDesc(kElements);
  const D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = BufferUavDesc(0, kElements);
  const D3D11_BUFFER_DESC stagingDesc = StagingBufferDesc(desc.ByteWidth);
  OwnedRef<ID3D11ComputeShader> shader;
  OwnedRef<ID3D11Buffer> buffer;
  OwnedRef<ID3D11UnorderedAccessView> view;
  OwnedRef<ID3D11Buffer> staging;
  // The order matters, since the view needs the buffer, and the first failure skips the remaining
  // calls.
  if (device->CreateComputeShader(GroupIdsCS, sizeof GroupIdsCS, nullptr, shader.Put()) != S_OK ||
      device->CreateBuffer(&desc, nullptr, buffer.Put()) != S_OK ||
      device->CreateUnorderedAccessView(buffer.Get(), &viewDesc, view.Put()) != S_OK ||
      device->CreateBuffer(&stagingDesc, nullptr, staging.Put()) != S_OK)
    return false;

  ID3D11UnorderedAccessView* const bound[] = {view.Get()};
  ID3D11UnorderedAccessView* const unbound[] = {nullptr};
  context->CSSetShader(shader.Get(), nullptr, 0);
  context->CSSetUnorderedAccessViews(0, 1, bound, nullptr);
  context->Dispatch(kElements / 64, 1, 1);
  // Unbinding before the copy ends the buffer's use as shader output and leaves the context with
  // no binding to objects that are released when this function returns.
  context->CSSetUnorderedAccessViews(0, 1, unbound, nullptr);
  context->CSSetShader(nullptr, nullptr, 0);
  context->CopyResource(staging.Get(), buffer.Get());

  D3D11_MAPPED_SUBRESOURCE mapped = {};
  // Without the do-not-wait flag, a read map blocks until the dispatch and the copy have finished,
  // so no explicit flush is needed.
  if (context->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped) != S_OK || !mapped.pData)
    return false;
  std::vector<Int4> elements(kElements);
  std::memcpy(elements.data(), mapped.pData, elements.size() * sizeof(Int4));
  context->Unmap(staging.Get(), 0);
  // Element 70, for example, must be {1, 6, 6, 70}: second group, seventh thread. One wrong
  // element fails the run.
  for (int32_t i = 0; i < static_cast<int32_t>(kElements); ++i)
    if (elements[i] != Int4{i / 64, i % 64, i % 64, i}) return false;
  return true;
}

}  // namespace

DeviceRun RunDeviceOnce() {
  // The counters keep growing across devices, so only differences can be attributed to this run.
  const uint64_t loadedBefore = d3d11vk::PipelineCacheBytesLoaded();
  const uint64_t writtenBefore = d3d11vk::PipelineCacheFilesWritten();
  DeviceRun run;
  {
    // The inner block releases the context and then the device before the counters are read again;
    // without it, files written at destruction would be missed.
    OwnedRef<ID3D11Device> device;
    OwnedRef<ID3D11DeviceContext> context;
    if (CreateVulkanD3D11Device(device.Put(), context.Put()) == S_OK)
      run.computed = GroupIdsComputed(device.Get(), context.Get());
  }
  run.bytesLoaded = d3d11vk::PipelineCacheBytesLoaded() - loadedBefore;
  run.filesWritten = d3d11vk::PipelineCacheFilesWritten() - writtenBefore;
  return run;
}
