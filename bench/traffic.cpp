#include "traffic.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "precision.h"

namespace bench {
namespace {

constexpr double kColorBytes = 16;  // one R32G32B32A32_FLOAT texel
constexpr double kCocBytes = 4;     // one R32_FLOAT texel

// Marks the elements a spread pass adds to, following the kernels' tap rules.
class Touched {
 public:
  explicit Touched(const Scene& scene)
      : grid_(GridFor(scene)),
        padding_(int(grid_.padding)),
        maxRadius_(float(scene.maxRadius())),
        marks_(size_t{grid_.width} * grid_.height, 0) {}

  // The kernels' radius rule: |coc| truncated and clamped, NaN as 0.
  int ClampedRadius(float coc) const {
    if (std::isnan(coc)) return 0;
    return static_cast<int>(std::min(std::abs(coc), maxRadius_));
  }

  void Tent(uint32_t x, uint32_t y, int c) {
    const int R = c + 1;
    const int cx = int(x) + padding_ + 1, cy = int(y) + padding_ + 1;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) Mark(cx + dx * R, cy + dy * R);
  }

  void Box(uint32_t x, uint32_t y, int c) {
    const int ox = int(x) + padding_, oy = int(y) + padding_;
    for (int dy = -1; dy <= 1; dy += 2)
      for (int dx = -1; dx <= 1; dx += 2) Mark(ox + dx * c + (dx > 0), oy + dy * c + (dy > 0));
  }

  uint64_t Count() const { return uint64_t(std::count(marks_.begin(), marks_.end(), 1)); }

 private:
  void Mark(int i, int j) { marks_[size_t(j) * grid_.width + size_t(i)] = 1; }

  ORBIQ::GridGeometry grid_;
  int padding_;
  float maxRadius_;
  std::vector<uint8_t> marks_;
};

// A 2x2 block whose four pixels (edge-clamped) all have |coc| above 2 is one
// tent of the largest radius from its top-left pixel; any other block spreads
// its image pixels one by one.
void MarkBlocks(const Scene& scene, Touched& touched) {
  const uint32_t w = scene.width(), h = scene.height();
  const auto coc = [&](uint32_t x, uint32_t y) {
    return scene.coc()[size_t{std::min(y, h - 1)} * w + std::min(x, w - 1)];
  };
  for (uint32_t y = 0; y < h; y += 2)
    for (uint32_t x = 0; x < w; x += 2) {
      const float k[4] = {coc(x, y), coc(x + 1, y), coc(x, y + 1), coc(x + 1, y + 1)};
      if (std::all_of(k, k + 4, [](float v) { return std::abs(v) > 2.0f; })) {
        const float largest =
            std::max({std::abs(k[0]), std::abs(k[1]), std::abs(k[2]), std::abs(k[3])});
        touched.Tent(x, y, touched.ClampedRadius(largest));
        continue;
      }
      for (uint32_t j = y; j < std::min(y + 2, h); ++j)
        for (uint32_t i = x; i < std::min(x + 2, w); ++i)
          touched.Tent(i, j, touched.ClampedRadius(coc(i, j)));
    }
}

uint64_t TouchedElements(const Scene& scene, kit::Footprint footprint) {
  Touched touched(scene);
  if (footprint == ORBIQ::LUMISK_FOOTPRINT_BLOCK) {
    MarkBlocks(scene, touched);
    return touched.Count();
  }
  for (uint32_t y = 0; y < scene.height(); ++y)
    for (uint32_t x = 0; x < scene.width(); ++x) {
      const int c = touched.ClampedRadius(scene.coc()[size_t{y} * scene.width() + x]);
      if (footprint == ORBIQ::LUMISK_FOOTPRINT_BOX)
        touched.Box(x, y, c);
      else
        touched.Tent(x, y, c);
    }
  return touched.Count();
}

}  // namespace

ORBIQ::GridGeometry GridFor(const Scene& scene) {
  return ORBIQ::GridFor(scene.width(), scene.height(), scene.maxRadius());
}

uint64_t GridBytes(const Scene& scene) {
  return ORBIQ::GridBytes(GridFor(scene), ORBIQ::CellBytes(ORBIQ::LUMISK_PRECISION_32));
}

std::vector<double> PassBytes(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  const ORBIQ::Footprint& library = *ORBIQ::FootprintFor(options.footprint);
  const double cellBytes = ORBIQ::CellBytes(options.precision);
  const ORBIQ::GridGeometry grid = GridFor(scene);
  const double cells = double(grid.width) * grid.height;
  const double pixels = double(scene.pixels());
  std::vector<double> bytes = {double(library.cleared.size()) * cells * cellBytes};
  for (const ORBIQ::Pass& pass : library.passes) {
    if (pass.coverage == ORBIQ::Coverage::kGridLines) {
      const bool transposed = pass.orientation == ORBIQ::Orientation::kTransposed;
      const double lines = transposed ? grid.height : grid.width;
      bytes.push_back((cells + (cells - lines)) * cellBytes);
    } else {
      bytes.push_back(pixels * (kColorBytes + kCocBytes) +
                      2 * cellBytes * double(TouchedElements(scene, options.footprint)));
    }
  }
  bytes.push_back(pixels * (cellBytes + kColorBytes));  // the resolve
  return bytes;
}

double FrameBytes(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  const std::vector<double> bytes = PassBytes(scene, options);
  return std::accumulate(bytes.begin(), bytes.end(), 0.0);
}

}  // namespace bench
