// The one effect instance of the process: buffer geometry and every GPU object
// the library creates. It is constant-initialised to zero at load and never
// destroyed, so it needs no construction order and runs nothing at unload.
#pragma once

#include <d3d11.h>
#include <stdint.h>

#include "lumisk.h"

namespace ORBIQ {

struct LumiskState {
  uint32_t padding;  // border around the image in the accumulation buffers: maxRadius + 2
  uint32_t bufferWidth;
  uint32_t bufferHeight;
  ID3D11Buffer* accumulationA;
  ID3D11Buffer* accumulationB;
  ID3D11UnorderedAccessView* accumulationAView;
  ID3D11UnorderedAccessView* accumulationBView;
  ID3D11Buffer* paramsBuffer;
  ID3D11SamplerState* clampSampler;
  ID3D11ComputeShader* SpreadTentCS;
  ID3D11ComputeShader* SpreadTentBlockCS;
  ID3D11ComputeShader* SpreadBoxCS;
  ID3D11ComputeShader* ResolveCS;
  ID3D11ComputeShader* IntegrateOnceCS;
  ID3D11ComputeShader* IntegrateTwiceCS;
};

// The instance every LUMISK_DESC points at.
LumiskState& ProcessState();

// 0 on success, 1 if the device refused any creation.
int InitializeState(LumiskState& state, const LUMISK_DESC& desc);
int ResizeState(LumiskState& state, const LUMISK_DESC& desc);
void ReleaseState(LumiskState& state);

// True when the kernels, the constant buffer and the sampler all exist.
bool IsInitialized(const LumiskState& state);

}  // namespace ORBIQ
