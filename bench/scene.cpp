/*
 * Generates a scene's colour and coc maps on the CPU as row-major arrays, one entry per pixel, and
 * uploads them when a Scene is constructed. SharedScene looks a spec up by its SceneName and, on a
 * miss, runs the one coc generator the spec selects.
 */
#include "scene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <deque>

namespace bench {
namespace {

// Smooth gradients with a checker, so neighbouring pixels differ.
std::vector<kit::Rgba> PatternColor(uint32_t width, uint32_t height) {
  std::vector<kit::Rgba> color(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // Squares of 8 pixels: (8, 0) gives 1, hence 0.9, while (8, 8) gives 2, hence 0.1.
      const float checker = ((x / 8 + y / 8) & 1) ? 0.9f : 0.1f;
      color[size_t{y} * width + x] = {float(x) / float(width), float(y) / float(height), checker,
                                      1.0f};
    }
  return color;
}

}  // namespace

std::vector<float> UniformCoc(uint32_t width, uint32_t height, float coc) {
  return std::vector<float>(size_t{width} * height, coc);
}

std::vector<float> RampCoc(uint32_t width, uint32_t height, uint32_t maxRadius) {
  std::vector<float> coc(size_t{width} * height);
  // Dividing by width - 1 lets the last column reach maxRadius; the floor of 1 keeps a
  // one-pixel-wide image from dividing zero by zero.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      coc[size_t{y} * width + x] = float(maxRadius) * float(x) / float(std::max(width - 1, 1u));
  return coc;
}

std::vector<float> RealisticCoc(uint32_t width, uint32_t height, uint32_t maxRadius) {
  constexpr float kFocus = 0.5f, kBand = 0.1f;  // in depth units of the ramp, 0 to 1
  std::vector<float> coc(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      // In focus from depth 0.4 to 0.6. With maxRadius 64, depth 0.25 is 0.15 outside the band, so
      // the coc is -(64 * 0.15 / 0.4) = -24.
      const float depth = 0.5f * (float(x) / float(width) + float(y) / float(height));
      const float outOfFocus = std::max(std::abs(depth - kFocus) - kBand, 0.0f);
      const float magnitude = float(maxRadius) * outOfFocus / (0.5f - kBand);
      coc[size_t{y} * width + x] = depth < kFocus ? -magnitude : magnitude;
    }
  return coc;
}

Scene::Scene(uint32_t width, uint32_t height, uint32_t maxRadius, std::vector<float> coc)
    : width_(width),
      height_(height),
      maxRadius_(maxRadius),
      coc_(std::move(coc)),
      color_(PatternColor(width, height)) {
  // Create gets bare pointers, so coc must hold width * height values.
  const kit::Status status =
      textures_.Create(Device(), width, height, color_.data(), coc_.data(), width, height);
  if (!status.ok()) Fail(status.step);
}

std::string SceneName(const SceneSpec& spec) {
  std::string name = std::to_string(spec.width) + "x" + std::to_string(spec.height) + "/";
  // Realistic wins over ramp, in the same order as SharedScene's choice of map, so that a name
  // matches its contents.
  name += spec.realistic ? "realistic"
          : spec.ramp    ? "ramp"
                         : "coc:" + std::to_string(int(spec.coc));
  if (spec.maxRadius != kMaxRadius) name += "/max:" + std::to_string(spec.maxRadius);
  return name;
}

std::shared_ptr<const Scene> SharedScene(const SceneSpec& spec) {
  constexpr size_t kKept = 4;  // the size benchmark holds three scenes at once
  Device();                    // made first, so that the device outlives the scenes kept here
  static std::deque<std::pair<std::string, std::shared_ptr<const Scene>>> kept;
  const std::string name = SceneName(spec);
  for (const auto& [keptName, scene] : kept)
    if (keptName == name) return scene;
  auto coc = spec.realistic ? RealisticCoc(spec.width, spec.height, spec.maxRadius)
             : spec.ramp    ? RampCoc(spec.width, spec.height, spec.maxRadius)
                            : UniformCoc(spec.width, spec.height, spec.coc);
  auto scene =
      std::make_shared<const Scene>(spec.width, spec.height, spec.maxRadius, std::move(coc));
  // A hit does not reorder the queue, so the oldest inserted scene goes first, however recently
  // used; callers still holding it keep it alive.
  if (kept.size() == kKept) kept.pop_front();
  kept.emplace_back(name, scene);
  return scene;
}

}  // namespace bench
