// The 3 x 3 textures the gather and texel-load tests read: a four-channel and
// a one-channel texture of one precision, bindable as SRVs.
#pragma once

#include <d3d11.h>

#include <ostream>

#include "layer_test.h"

inline constexpr int kTexelSize = 3;

// Distinct in every texel and channel, and exact in half precision.
inline float ColorValue(int x, int y, int channel) {
  return static_cast<float>(1 + x + kTexelSize * y + 10 * channel);
}
inline float SingleValue(int x, int y) {
  return static_cast<float>(101 + x + kTexelSize * y);
}

struct TexelFormats {
  const char* name;
  DXGI_FORMAT color;   // four channels
  DXGI_FORMAT single;  // one channel
};

inline constexpr TexelFormats kTexelFormats[] = {
    {"Float32", DXGI_FORMAT_R32G32B32A32_FLOAT, DXGI_FORMAT_R32_FLOAT},
    {"Float16", DXGI_FORMAT_R16G16B16A16_FLOAT, DXGI_FORMAT_R16_FLOAT},
};

inline void PrintTo(const TexelFormats& formats, std::ostream* out) {
  *out << formats.name;
}

// Creates both textures of the case's formats, filled with ColorValue and
// SingleValue, and their views; releases them before the leak check.
class WithTexelTextures : public LayerTest, public ::testing::WithParamInterface<TexelFormats> {
 protected:
  void SetUp() override;
  void TearDown() override;

  OwnedRef<ID3D11Texture2D> color_, single_;
  OwnedRef<ID3D11ShaderResourceView> colorView_, singleView_;
};
