#include "test_frames.h"

#include <cmath>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>

namespace wine_check {
namespace {

struct Rgb {
  float r, g, b;
};

class FrameBuilder {
 public:
  FrameBuilder(std::string name, uint32_t width, uint32_t height, uint32_t maxRadius, uint32_t seed)
      : random_(seed) {
    frame_.name = std::move(name);
    frame_.width = width;
    frame_.height = height;
    frame_.maxRadius = maxRadius;
    frame_.color.resize(size_t{4} * width * height);
    frame_.coc.resize(size_t{width} * height);
    // Colours in [-0.25, 4), so that some channels are negative and some
    // bright; coc of both signs up to 3 past the radius.
    std::uniform_real_distribution<float> channel(-0.25f, 4.0f);
    const float reach = float(maxRadius) + 3.0f;
    std::uniform_real_distribution<float> coc(-reach, reach);
    // Alpha in [0, 1], read only by the frames that blur it.
    std::uniform_real_distribution<float> alpha(0.0f, 1.0f);
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) {
        Set(x, y, {channel(random_), channel(random_), channel(random_)}, coc(random_));
        frame_.color[4 * (size_t{y} * width + x) + 3] = alpha(random_);
      }
  }

  void Set(uint32_t x, uint32_t y, Rgb rgb, float coc) {
    const size_t pixel = size_t{y} * frame_.width + x;
    float* texel = &frame_.color[4 * pixel];
    texel[0] = rgb.r;
    texel[1] = rgb.g;
    texel[2] = rgb.b;
    texel[3] = 1.0f;
    frame_.coc[pixel] = coc;
  }

  void SetCoc(uint32_t x, uint32_t y, float coc) { frame_.coc[size_t{y} * frame_.width + x] = coc; }

  // Values a coc must survive, and lights, at pixels picked at random.
  void Scatter() {
    std::uniform_int_distribution<uint32_t> column(0, frame_.width - 1);
    std::uniform_int_distribution<uint32_t> row(0, frame_.height - 1);
    const float inf = std::numeric_limits<float>::infinity();
    for (float coc : {std::nanf(""), inf, -inf, 1e30f, -1e30f, -0.0f, -1.0f, 2.0f})
      SetCoc(column(random_), row(random_), coc);
    for (int i = 0; i < 4; ++i) Set(column(random_), row(random_), {900.0f, 0.5f, 3000.0f}, 4.0f);
    Set(column(random_), row(random_), {-50.0f, 7.0f, 0.0f}, -3.0f);
  }

  // The corners blurred to the full radius, so that footprints leave the image.
  void BlurCorners() {
    for (uint32_t y : {0u, frame_.height - 1})
      for (uint32_t x : {0u, frame_.width - 1}) SetCoc(x, y, float(frame_.maxRadius));
  }

  CpuFrame Take() { return std::move(frame_); }

 private:
  std::mt19937 random_;
  CpuFrame frame_;
};

CpuFrame Scattered(std::string name, uint32_t width, uint32_t height, uint32_t maxRadius,
                   uint32_t seed) {
  FrameBuilder frame(std::move(name), width, height, maxRadius, seed);
  frame.Scatter();
  frame.BlurCorners();
  return frame.Take();
}

// A near wall wider than the fill reaches, in front of a far background.
CpuFrame NearWall() {
  FrameBuilder frame("near wall", 40, 9, 3, 5);
  for (uint32_t y = 0; y < 9; ++y)
    for (uint32_t x = 0; x < 40; ++x)
      frame.SetCoc(x, y, x < 20 ? -1.5f - float(x % 3) : float(y % 7));
  return frame.Take();
}

// Far lights behind a near band, and in-focus ones beside it: what occlusion cuts.
CpuFrame LightsBehindAnEdge() {
  FrameBuilder frame("lights behind an edge", 29, 17, 6, 9);
  for (uint32_t y = 0; y < 17; ++y) {
    for (uint32_t x = 0; x < 29; ++x) {
      if (x >= 12 && x < 16)
        frame.Set(x, y, {0.2f, 0.3f, 0.1f}, -4.5f);
      else if (y % 4 == 1 && x % 5 == 2)
        frame.Set(x, y, {40.0f, 25.0f, 5.0f}, x < 12 ? 0.5f : 5.5f);
      else
        frame.SetCoc(x, y, x < 12 ? 0.0f : 3.0f + float(y % 3));
    }
  }
  return frame.Take();
}

}  // namespace

std::vector<CpuFrame> TestFrames() {
  std::vector<CpuFrame> frames;
  frames.push_back(Scattered("odd-sized", 37, 23, 9, 11));
  frames.push_back(NearWall());
  frames.push_back(LightsBehindAnEdge());
  frames.push_back(Scattered("tall", 5, 61, 6, 3));
  frames.push_back(Scattered("one pixel", 1, 1, 2, 7));
  return frames;
}

}  // namespace wine_check
