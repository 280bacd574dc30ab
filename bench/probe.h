// The bandwidth probe: a kernel copying a buffer as large as one accumulation
// buffer, on the same device and through the same kind of views as the frames.
#pragma once

#include <cstdint>

#include "harness.h"
#include "owned_ref.h"

namespace bench {

class BandwidthProbe {
 public:
  explicit BandwidthProbe(uint64_t bufferBytes);  // rounded down to whole elements

  // False when the device refused the buffers or their views.
  bool Valid() const { return destinationView_.Get() != nullptr; }
  // One copy in its own submission.
  Timing Run();
  // Read plus written.
  double BytesMoved() const { return 2.0 * 16.0 * double(elements_); }

 private:
  uint32_t elements_;
  OwnedRef<ID3D11ComputeShader> shader_;
  OwnedRef<ID3D11Buffer> params_, source_, destination_;
  OwnedRef<ID3D11UnorderedAccessView> sourceView_, destinationView_;
};

// Bytes per second of the probe for a buffer of this size: the median of a
// few copies, measured on first request and kept. Zero if the probe is not
// valid.
double ProbeBytesPerSecond(uint64_t bufferBytes);

}  // namespace bench
