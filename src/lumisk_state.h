// The one effect instance of the process: grid geometry and every GPU object
// the library creates. It is constant-initialised to zero at load and never
// destroyed, so it needs no construction order and runs nothing at unload.
#pragma once

#include <d3d11.h>
#include <stdint.h>

#include "frame_passes.h"
#include "grid_id.h"
#include "kernel_table.h"
#include "lumisk.h"
#include "precision.h"

namespace ORBIQ {

struct LumiskState {
  uint32_t padding;  // border around the image in the grids: maxRadius + 2
  uint32_t bufferWidth;
  uint32_t bufferHeight;
  LUMISK_PRECISION precision;  // of the grids' sums at the last resize
  bool alpha;                  // whether its grids hold alpha's sums too
  ID3D11Buffer* grids[kGridCount];
  ID3D11UnorderedAccessView* gridViews[kGridCount];
  // Grid A and the near grid A hold this many planes, planeCells apart: one
  // but for the polygon's resize, whose grids B and C (and the near ones) are
  // views of A's second and third planes, where it has them.
  uint32_t gridPlanes;
  uint32_t planeCells;
  // Occlusion at depth edges: two float4 elements an image pixel, for frames
  // of up to occlusionPixels pixels.
  ID3D11Buffer* occlusion;
  ID3D11UnorderedAccessView* occlusionView;
  uint64_t occlusionPixels;
  // The polygon's table of runs, for frames of up to polygonRows rows with
  // the resize's radii, and its constant block: from the polygon's resize.
  ID3D11Buffer* polygonRuns;
  ID3D11UnorderedAccessView* polygonRunsView;
  uint32_t polygonRows;
  ID3D11Buffer* polygonParams;
  ID3D11Buffer* paramsBuffer;
  ID3D11SamplerState* clampSampler;
  ID3D11ComputeShader* kernels[kKernelCount];
  // The kernels the last resize asked for, which an initialise after it creates too.
  KernelSet prepared;
  // The last initialise created everything it was to create, and no release came after.
  bool initialized;
};

// The instance every LUMISK_DESC points at.
LumiskState& ProcessState();

// 0 on success, 1 if the device refused any creation. Creates the kernels of
// the three frame calls, the constant buffer and the sampler, then those of
// the last resize's frames.
int InitializeState(LumiskState& state, const LUMISK_DESC& desc);
// Creates the kernels of the set that do not exist yet, once the state is
// initialised, and remembers the set for a later initialise. 0 on success; 1
// if the device refused one, and then the state is as it was.
int PrepareKernels(LumiskState& state, const LUMISK_DESC& desc, const KernelSet& kernels);
// Creates the plan's grids, in the order of their ids, with cells of that
// kind, then the occlusion buffer and the polygon's table and constant block
// if it asks for them; the others stay null. With planes, grids B and C (and
// the near ones) are views of A's (near A's) second and third planes.
int ResizeState(LumiskState& state, const LUMISK_DESC& desc, SumsKind sums, const ResizePlan& plan);
void ReleaseState(LumiskState& state);

// True after an initialise that succeeded, until a release or the next
// initialise: the kernels of the three frame calls, the constant buffer and
// the sampler exist.
bool IsInitialized(const LumiskState& state);

}  // namespace ORBIQ
