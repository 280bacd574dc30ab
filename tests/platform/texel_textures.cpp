/*
 * Gives each texel test a pair of filled textures with views on them, in the formats of its
 * parameter. SetUp builds nothing once the base fixture has failed fatally.
 */
#include "texel_textures.h"

#include <vector>

void WithTexelTextures::SetUp() {
  LayerTest::SetUp();
  if (HasFatalFailure()) return;
  std::vector<float> colorChannels, singleChannel;
  for (int y = 0; y < kTexelSize; ++y)
    for (int x = 0; x < kTexelSize; ++x) {
      // A texel's four channels are adjacent and x runs fastest, so texel (1, 0) fills values 4 to
      // 7.
      for (int c = 0; c < 4; ++c) colorChannels.push_back(ColorValue(x, y, c));
      singleChannel.push_back(SingleValue(x, y));
    }
  color_ = TextureOfTexels(kTexelSize, kTexelSize, GetParam().color, D3D11_BIND_SHADER_RESOURCE,
                           colorChannels);
  single_ = TextureOfTexels(kTexelSize, kTexelSize, GetParam().single, D3D11_BIND_SHADER_RESOURCE,
                            singleChannel);
  colorView_ = TextureSrv(color_.Get());
  singleView_ = TextureSrv(single_.Get());
}

void WithTexelTextures::TearDown() {
  colorView_.Reset();
  singleView_.Reset();
  color_.Reset();
  single_.Reset();
  LayerTest::TearDown();
}
