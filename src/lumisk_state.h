// The one effect instance of the process: grid geometry and every GPU object
// the library creates. It is constant-initialised to zero at load and never
// destroyed, so it needs no construction order and runs nothing at unload.
#pragma once

#include <d3d11.h>
#include <stdint.h>

#include <bitset>

#include "kernel_table.h"
#include "lumisk.h"

namespace ORBIQ {

// The accumulation grids a resize can create, each a structured buffer with
// its view; footprints name A, B and C in their passes. A frame in near and far
// fields runs the footprint's passes on A to C for the far field and on the
// near grids for the near one, and a box's on the fill grids.
enum GridId {
  kGridA,
  kGridB,
  kGridC,
  kNearGridA,
  kNearGridB,
  kNearGridC,
  kFillGridA,
  kFillGridB,
  kGridCount
};

// The grids a resize creates, by GridId.
using GridSet = std::bitset<kGridCount>;

struct LumiskState {
  uint32_t padding;  // border around the image in the grids: maxRadius + 2
  uint32_t bufferWidth;
  uint32_t bufferHeight;
  LUMISK_PRECISION precision;  // of the grids' sums at the last resize
  ID3D11Buffer* grids[kGridCount];
  ID3D11UnorderedAccessView* gridViews[kGridCount];
  ID3D11Buffer* paramsBuffer;
  ID3D11SamplerState* clampSampler;
  ID3D11ComputeShader* kernels[kKernelCount];
};

// The instance every LUMISK_DESC points at.
LumiskState& ProcessState();

// 0 on success, 1 if the device refused any creation.
int InitializeState(LumiskState& state, const LUMISK_DESC& desc);
// Creates the grids of the set, in the order of their ids, with cells of that
// precision; the others stay null.
int ResizeState(LumiskState& state, const LUMISK_DESC& desc, LUMISK_PRECISION precision,
                const GridSet& grids);
void ReleaseState(LumiskState& state);

// True when every kernel, the constant buffer and the sampler exist.
bool IsInitialized(const LumiskState& state);

}  // namespace ORBIQ
