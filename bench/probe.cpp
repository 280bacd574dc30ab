/*
 * Measures how fast the device copies memory, as a yardstick for the benchmarks' own traffic. The
 * constructor creates the kernel, its parameters and two structured buffers; Run records one copy,
 * and ProbeBytesPerSecond turns the median of several into a rate. A refused buffer is not fatal:
 * the views stay null, and the caller must test Valid before Run.
 */
#include "probe.h"

#include <map>
#include <vector>

#include "bench/CopyCS.h"
#include "samples.h"

namespace bench {
namespace {

// The dispatch is two-dimensional because one dimension holds at most 65535
// groups; each row of groups covers this many elements.
constexpr uint32_t kGroupsPerRow = 1024;
// 65536 elements, or 1 MiB at 16 bytes each.
constexpr uint32_t kRowElements = kGroupsPerRow * 64;

// Leaves the view null when the device refuses the buffer or the view.
void CreateElementBuffer(uint32_t elements, OwnedRef<ID3D11Buffer>& buffer,
                         OwnedRef<ID3D11UnorderedAccessView>& view) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = elements * 16;
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;
  desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  desc.StructureByteStride = 16;
  if (Device()->CreateBuffer(&desc, nullptr, buffer.Put()) != S_OK) return;
  if (Device()->CreateUnorderedAccessView(buffer.Get(), nullptr, view.Put()) != S_OK) view.Reset();
}

}  // namespace

BandwidthProbe::BandwidthProbe(uint64_t bufferBytes)
    : elements_(static_cast<uint32_t>(bufferBytes / 16)) {
  Check(Device()->CreateComputeShader(CopyCS, sizeof(CopyCS), nullptr, shader_.Put()),
        "probe kernel");
  // The two zeros pad the block to 16 bytes, as a constant buffer's size must be a multiple of
  // that.
  const uint32_t params[4] = {elements_, kRowElements, 0, 0};
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = sizeof(params);
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
  const D3D11_SUBRESOURCE_DATA initial = {params, 0, 0};
  Check(Device()->CreateBuffer(&desc, &initial, params_.Put()), "probe parameters");
  CreateElementBuffer(elements_, source_, sourceView_);
  // The destination is tried only once the source exists, so Valid needs to look at the
  // destination's view alone.
  if (sourceView_.Get()) CreateElementBuffer(elements_, destination_, destinationView_);
}

Timing BandwidthProbe::Run() {
  return Submit([&] {
    ID3D11DeviceContext* context = Context();
    ID3D11Buffer* const params[1] = {params_.Get()};
    context->CSSetConstantBuffers(0, 1, params);
    context->CSSetShader(shader_.Get(), nullptr, 0);
    ID3D11UnorderedAccessView* const views[2] = {sourceView_.Get(), destinationView_.Get()};
    context->CSSetUnorderedAccessViews(0, 2, views, nullptr);
    // Rounds up so that a partly filled last row is still dispatched: 100000 elements need 2 rows.
    context->Dispatch(kGroupsPerRow, (elements_ + kRowElements - 1) / kRowElements, 1);
    ID3D11UnorderedAccessView* const none[2] = {nullptr, nullptr};
    context->CSSetUnorderedAccessViews(0, 2, none, nullptr);
  });
}

double ProbeBytesPerSecond(uint64_t bufferBytes) {
  static std::map<uint64_t, double> measured;
  if (auto found = measured.find(bufferBytes); found != measured.end()) return found->second;
  BandwidthProbe probe(bufferBytes);
  // A failure is not stored, so the next request for this size tries again.
  if (!probe.Valid()) return 0.0;
  probe.Run();  // the first copy also faults the buffers' pages in
  Samples samples;
  for (int i = 0; i < 15; ++i) samples.Add(probe.Run());
  const double bytesPerSecond = probe.BytesMoved() / (samples.MedianDeviceMs() * 1e-3);
  measured[bufferBytes] = bytesPerSecond;
  return bytesPerSecond;
}

}  // namespace bench
