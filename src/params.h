// The constant block every kernel reads at b0. Must match kernels/common.hlsli.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "lumisk.h"
#include "precision.h"

namespace ORBIQ {

struct LumiskState;

struct Params {
  int32_t sourceResolution[2];
  float invSourceResolution[2];
  int32_t bufferResolution[2];
  float scale_factor;
  int32_t padding;
  int32_t bartlettData[9][4];     // (dx, dy, k, 0) tent taps
  int32_t boxBartlettData[4][4];  // (dx, dy, k, 0) box taps
};

static_assert(sizeof(Params) == 240);
static_assert(offsetof(Params, sourceResolution) == 0);
static_assert(offsetof(Params, invSourceResolution) == 8);
static_assert(offsetof(Params, bufferResolution) == 16);
static_assert(offsetof(Params, scale_factor) == 24);
static_assert(offsetof(Params, padding) == 28);
static_assert(offsetof(Params, bartlettData) == 32);
static_assert(offsetof(Params, boxBartlettData) == 176);

// The block for this descriptor and the state's precision, with
// bufferResolution = (bx, by).
Params MakeParams(const LumiskState& state, const LUMISK_DESC& desc, uint32_t bx, uint32_t by);

// Rewrites paramsBuffer through a WRITE_DISCARD mapping. False when the mapping
// fails or yields no pointer: then nothing is written and the buffer keeps its
// previous contents.
bool UploadParams(const LumiskState& state, const LUMISK_DESC& desc, uint32_t bx, uint32_t by);

}  // namespace ORBIQ
