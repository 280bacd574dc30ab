// The three views a renderer hands the library for a frame, and a read-back
// of the output that waits for the device to finish what it was given.
#pragma once

#include <d3d11.h>
#include <wrl/client.h>

namespace wine_check {

struct CallerViews {
  Microsoft::WRL::ComPtr<ID3D11ShaderResourceView> color;  // R32G32B32A32_FLOAT
  Microsoft::WRL::ComPtr<ID3D11ShaderResourceView> coc;    // R32_FLOAT
  Microsoft::WRL::ComPtr<ID3D11Texture2D> output;          // R32G32B32A32_FLOAT
  Microsoft::WRL::ComPtr<ID3D11UnorderedAccessView> outputView;
  Microsoft::WRL::ComPtr<ID3D11Texture2D> readback;  // a staging copy of the output
};

// Sized for the scenario's frame: stripes, blurred more towards the right.
bool CreateCallerViews(ID3D11Device* device, CallerViews& views);

// Copies the output to the staging texture and maps it, which waits for every
// command before it; false when the device refuses.
bool ReadBackOutput(ID3D11DeviceContext* context, const CallerViews& views);

}  // namespace wine_check
