#include "params.h"

#include <d3d11.h>
#include <string.h>

#include <cmath>

#include "lumisk_state.h"
#include "precision.h"

namespace ORBIQ {
namespace {

// Second differences (1, -2, 1) in x times the same in y: nine deltas that two
// running sums per direction grow into a tent.
constexpr int32_t kBartlettTaps[9][4] = {
    {-1, -1, 1, 0}, {0, -1, -2, 0}, {1, -1, 1, 0},  //
    {-1, 0, -2, 0}, {0, 0, 4, 0},   {1, 0, -2, 0},  //
    {-1, 1, 1, 0},  {0, 1, -2, 0},  {1, 1, 1, 0},
};

// First differences in x times the same in y: four deltas that one running sum
// per direction grows into a box.
constexpr int32_t kBoxTaps[4][4] = {
    {-1, -1, 1, 0},
    {1, -1, -1, 0},
    {-1, 1, -1, 0},
    {1, 1, 1, 0},
};

}  // namespace

Params MakeParams(const LumiskState& state, const LUMISK_DESC& desc, uint32_t bx, uint32_t by) {
  Params params = {};
  params.sourceResolution[0] = static_cast<int32_t>(desc.sourceWidth);
  params.sourceResolution[1] = static_cast<int32_t>(desc.sourceHeight);
  params.invSourceResolution[0] = 1.0f / static_cast<float>(desc.sourceWidth);
  params.invSourceResolution[1] = 1.0f / static_cast<float>(desc.sourceHeight);
  params.bufferResolution[0] = static_cast<int32_t>(bx);
  params.bufferResolution[1] = static_cast<int32_t>(by);
  params.scale_factor = ScaleFactor(desc.scaleExponent, state.precision);
  params.padding = static_cast<int32_t>(state.padding);
  memcpy(params.bartlettData, kBartlettTaps, sizeof(kBartlettTaps));
  memcpy(params.boxBartlettData, kBoxTaps, sizeof(kBoxTaps));
  return params;
}

bool UploadParams(const LumiskState& state, const LUMISK_DESC& desc, uint32_t bx, uint32_t by) {
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (desc.deviceContext->Map(state.paramsBuffer, 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped) != S_OK)
    return false;
  if (!mapped.pData) return false;
  const Params params = MakeParams(state, desc, bx, by);
  memcpy(mapped.pData, &params, sizeof(params));
  desc.deviceContext->Unmap(state.paramsBuffer, 0);
  return true;
}

}  // namespace ORBIQ
