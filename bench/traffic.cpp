#include "traffic.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <numeric>
#include <optional>
#include <tuple>

#include "lumisk_state.h"
#include "params.h"
#include "precision.h"
#include "scale.h"

namespace bench {
namespace {

constexpr double kColorBytes = 16;  // one R32G32B32A32_FLOAT texel
constexpr double kCocBytes = 4;     // one R32_FLOAT texel

constexpr uint8_t kLowReached = 1, kHighReached = 2;

// The constant block the library uploads for the spread of this scene at
// these options: the scale factor and the taps, as the kernels read them.
ORBIQ::Params SpreadParams(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  const ORBIQ::GridGeometry grid = GridFor(scene);
  ORBIQ::LumiskState state = {};
  state.padding = grid.padding;
  state.precision = options.precision;
  ORBIQ::LUMISK_DESC desc;
  desc.sourceWidth = scene.width();
  desc.sourceHeight = scene.height();
  desc.maxRadius = scene.maxRadius();
  desc.scaleExponent = ScaleExponentFor(options, scene.maxRadius());
  return ORBIQ::MakeParams(state, desc, grid.width, grid.height);
}

// The 64-bit kernels' spread value of one channel: rounded to nearest even,
// NaN to 0, saturated at 2^61 - 2^37 (kernels/spread.hlsli).
float RoundSaturated(float x) {
  if (std::isnan(x)) return 0.0f;
  constexpr float kLargest = 2305842871774740480.0f;
  return std::clamp(std::nearbyint(x), -kLargest, kLargest);
}

// Replays the deltas of a spread pass: which grid elements they reach and how
// many atomic additions they take, following the kernels' tap rules.
class SpreadReplay {
 public:
  SpreadReplay(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options)
      : grid_(GridFor(scene)),
        params_(SpreadParams(scene, options)),
        wide_(options.precision == ORBIQ::LUMISK_PRECISION_64),
        maxRadius_(float(scene.maxRadius())),
        reached_(size_t{grid_.width} * grid_.height, 0),
        lowWords_(wide_ ? reached_.size() * 4 : 0, 0) {}

  // The kernels' radius rule: |coc| truncated and clamped, NaN as 0.
  int ClampedRadius(float coc) const {
    if (std::isnan(coc)) return 0;
    return static_cast<int>(std::min(std::abs(coc), maxRadius_));
  }

  void Tent(uint32_t x, uint32_t y, int c, const kit::Rgba& color) {
    const int R = c + 1;
    float q = float(R);
    q = q * q;
    q = q * q;
    const float f = params_.scale_factor / q;
    const int cx = int(x) + int(grid_.padding) + 1, cy = int(y) + int(grid_.padding) + 1;
    for (const auto& tap : params_.bartlettData)
      AddDelta(cx + tap[0] * R, cy + tap[1] * R, tap[2], color, f);
  }

  void Box(uint32_t x, uint32_t y, int c, const kit::Rgba& color) {
    const float f = params_.scale_factor / float(2 * c + 1);
    const int ox = int(x) + int(grid_.padding), oy = int(y) + int(grid_.padding);
    for (const auto& tap : params_.boxBartlettData)
      AddDelta(ox + tap[0] * c + (tap[0] > 0), oy + tap[1] * c + (tap[1] > 0), tap[2], color, f);
  }

  uint64_t ElementsReached() const {
    uint64_t elements = 0;
    for (uint8_t marks : reached_) elements += (marks & kLowReached) + (marks >> 1);
    return elements;
  }
  uint64_t Atomics() const { return atomics_; }

 private:
  void AddDelta(int i, int j, int k, const kit::Rgba& color, float f) {
    const size_t cell = size_t(j) * grid_.width + size_t(i);
    reached_[cell] |= kLowReached;
    atomics_ += 4;
    if (!wide_) return;  // at 32 bits each delta is one element, four additions
    const float value[4] = {RoundSaturated(color[0] * f), RoundSaturated(color[1] * f),
                            RoundSaturated(color[2] * f), RoundSaturated(f)};
    for (int channel = 0; channel < 4; ++channel) {
      const auto delta = static_cast<int64_t>(float(k) * value[channel]);
      const auto lo = static_cast<uint32_t>(delta);
      const auto hi = static_cast<uint32_t>(static_cast<uint64_t>(delta) >> 32);
      uint32_t& low = lowWords_[cell * 4 + size_t(channel)];
      const uint32_t original = low;
      low = original + lo;
      const uint32_t high = hi + (low < original ? 1u : 0u);
      if (high == 0) continue;
      reached_[cell] |= kHighReached;
      ++atomics_;
    }
  }

  ORBIQ::GridGeometry grid_;
  ORBIQ::Params params_;
  bool wide_;
  float maxRadius_;
  std::vector<uint8_t> reached_;    // kLowReached and kHighReached per cell
  std::vector<uint32_t> lowWords_;  // at 64 bits: the running low words, four per cell
  uint64_t atomics_ = 0;
};

// A 2x2 block whose four pixels (edge-clamped) all have |coc| above 2 is one
// tent of the largest radius and their mean colour from its top-left pixel;
// any other block spreads its image pixels one by one, in the kernel's gather
// order.
void ReplayBlocks(const Scene& scene, SpreadReplay& replay) {
  const uint32_t w = scene.width(), h = scene.height();
  const auto at = [&](uint32_t x, uint32_t y) {
    return size_t{std::min(y, h - 1)} * w + std::min(x, w - 1);
  };
  constexpr uint32_t kGather[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (uint32_t y = 0; y < h; y += 2)
    for (uint32_t x = 0; x < w; x += 2) {
      float coc[4];
      kit::Rgba sum = {};
      for (int i = 0; i < 4; ++i) {
        const size_t pixel = at(x + kGather[i][0], y + kGather[i][1]);
        coc[i] = scene.coc()[pixel];
        for (int channel = 0; channel < 3; ++channel)
          sum[size_t(channel)] += scene.color()[pixel][size_t(channel)];
      }
      if (std::all_of(coc, coc + 4, [](float v) { return std::abs(v) > 2.0f; })) {
        const float largest =
            std::max({std::abs(coc[0]), std::abs(coc[1]), std::abs(coc[2]), std::abs(coc[3])});
        const kit::Rgba mean = {sum[0] / 4.0f, sum[1] / 4.0f, sum[2] / 4.0f, 0.0f};
        replay.Tent(x, y, replay.ClampedRadius(largest), mean);
        continue;
      }
      for (const auto& offset : kGather) {
        const uint32_t i = x + offset[0], j = y + offset[1];
        if (i >= w || j >= h) continue;
        const size_t pixel = size_t{j} * w + i;
        replay.Tent(i, j, replay.ClampedRadius(scene.coc()[pixel]), scene.color()[pixel]);
      }
    }
}

// Every pixel in raster order, each spreading its own footprint.
template <typename SpreadPixel>
void ReplayPixels(const Scene& scene, SpreadPixel spread) {
  for (uint32_t y = 0; y < scene.height(); ++y)
    for (uint32_t x = 0; x < scene.width(); ++x) {
      const size_t pixel = size_t{y} * scene.width() + x;
      spread(x, y, scene.coc()[pixel], scene.color()[pixel]);
    }
}

// The footprint's spread replayed, or nothing for one whose spread is not
// modelled: only the tent's, the box's and the block's are.
std::optional<SpreadReplay> ReplaySpread(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  SpreadReplay replay(scene, options);
  switch (options.footprint) {
    case ORBIQ::LUMISK_FOOTPRINT_TENT:
      ReplayPixels(scene, [&](uint32_t x, uint32_t y, float coc, const kit::Rgba& color) {
        replay.Tent(x, y, replay.ClampedRadius(coc), color);
      });
      return replay;
    case ORBIQ::LUMISK_FOOTPRINT_BOX:
      ReplayPixels(scene, [&](uint32_t x, uint32_t y, float coc, const kit::Rgba& color) {
        replay.Box(x, y, replay.ClampedRadius(coc), color);
      });
      return replay;
    case ORBIQ::LUMISK_FOOTPRINT_BLOCK: ReplayBlocks(scene, replay); return replay;
    default: return std::nullopt;  // a footprint the replay does not model
  }
}

// The byte counts follow passes of one and two grids, as the modelled
// footprints' are.
std::optional<Traffic> Count(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  const std::optional<SpreadReplay> spread = ReplaySpread(scene, options);
  if (!spread) return std::nullopt;
  const ORBIQ::Footprint& library = *ORBIQ::FootprintFor(options.footprint);
  const bool alpha = options.alpha == ORBIQ::LUMISK_ALPHA_ON;
  const double cellBytes = ORBIQ::CellBytes(options.precision, alpha);
  const ORBIQ::GridGeometry grid = GridFor(scene);
  const double cells = double(grid.width) * grid.height;
  const double pixels = double(scene.pixels());
  Traffic traffic;
  traffic.passBytes.push_back(double(ORBIQ::ClearedGrids(library).size()) * cells * cellBytes);
  for (const ORBIQ::Pass& pass : ORBIQ::PassesOf(library)) {
    if (pass.coverage == ORBIQ::Coverage::kGridLines) {
      const bool transposed = pass.orientation == ORBIQ::Orientation::kTransposed;
      const double lines = transposed ? grid.height : grid.width;
      traffic.passBytes.push_back((cells + (cells - lines)) * cellBytes);
    } else {
      traffic.passBytes.push_back(pixels * (kColorBytes + kCocBytes) +
                                  2 * double(ORBIQ::ElementBytes(alpha)) *
                                      double(spread->ElementsReached()));
      traffic.atomics += double(spread->Atomics());
    }
  }
  traffic.passBytes.push_back(pixels * (cellBytes + kColorBytes));  // the resolve
  return traffic;
}

}  // namespace

ORBIQ::GridGeometry GridFor(const Scene& scene) {
  return ORBIQ::GridFor(scene.width(), scene.height(), scene.maxRadius());
}

uint64_t GridBytes(const Scene& scene, ORBIQ::LUMISK_PRECISION precision) {
  return ORBIQ::GridBytes(GridFor(scene), ORBIQ::CellBytes(precision));
}

double Traffic::Bytes() const {
  return std::accumulate(passBytes.begin(), passBytes.end(), 0.0);
}

const Traffic* TrafficOf(const std::shared_ptr<const Scene>& scene,
                         const ORBIQ::LUMISK_OPTIONS& options) {
  // Keyed by the scene's address too: an entry whose scene has gone is worked
  // out again, since a new scene may have taken its address.
  using Key = std::tuple<const Scene*, ORBIQ::LUMISK_FOOTPRINT, ORBIQ::LUMISK_PRECISION>;
  static std::map<Key, std::pair<std::weak_ptr<const Scene>, std::optional<Traffic>>> counted;
  auto& [owner, traffic] = counted[Key{scene.get(), options.footprint, options.precision}];
  if (owner.lock() != scene) {
    owner = scene;
    traffic = Count(*scene, options);
  }
  return traffic ? &*traffic : nullptr;
}

}  // namespace bench
