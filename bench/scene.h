// The images a frame reads and writes: colour, circle of confusion, output.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "harness.h"
#include "vulkan_scene.h"

namespace bench {

// coc everywhere equal to `coc`.
std::vector<float> UniformCoc(uint32_t width, uint32_t height, float coc);

// The radius growing from 0 at the left side to maxRadius at the right: every
// radius in one frame, the whole frame far.
std::vector<float> RampCoc(uint32_t width, uint32_t height, uint32_t maxRadius);

// A depth ramp along the diagonal with an in-focus band across the middle: coc
// 0 in the band, growing linearly to maxRadius at the nearest and farthest
// corners, negative (near) on one side as a renderer's signed coc would be.
std::vector<float> RealisticCoc(uint32_t width, uint32_t height, uint32_t maxRadius);

class Scene {
 public:
  // A patterned colour image in [0, 1] with the given coc map, on Device(),
  // for the library sized for maxRadius.
  Scene(uint32_t width, uint32_t height, uint32_t maxRadius, std::vector<float> coc);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t maxRadius() const { return maxRadius_; }
  uint64_t pixels() const { return uint64_t{width_} * height_; }
  const std::vector<float>& coc() const { return coc_; }
  const std::vector<kit::Rgba>& color() const { return color_; }
  // Points the descriptor at the scene's images.
  void Describe(ORBIQ::LUMISK_DESC& desc) const { textures_.Describe(desc); }

 private:
  uint32_t width_, height_, maxRadius_;
  std::vector<float> coc_;
  std::vector<kit::Rgba> color_;
  kit::FrameTextures textures_;
};

// What a benchmark asks for: a size and a uniform coc, the realistic map or the ramp.
struct SceneSpec {
  uint32_t width = 1920, height = 1080;
  bool realistic = false;
  bool ramp = false;
  float coc = 0.0f;  // when neither realistic nor a ramp
  uint32_t maxRadius = kMaxRadius;
};

// Such as "1920x1080/coc:8", "640x360/realistic" or "1920x1080/ramp", with "/max:4" for a
// maxRadius other than kMaxRadius.
std::string SceneName(const SceneSpec& spec);

// The last few scenes asked for stay alive, so that the repeated runs of one
// benchmark, and the benchmarks that share a scene, upload it once.
std::shared_ptr<const Scene> SharedScene(const SceneSpec& spec);

}  // namespace bench
