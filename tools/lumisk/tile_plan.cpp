#include "tile_plan.h"

#include <cstdlib>
#include <string>

#include "device_limits.h"
#include "grid_geometry.h"
#include "precision.h"
#include "size_limits.h"

namespace lumisk_tool {
namespace {

// The spans of tiles of `tile` pixels (of the parity of length, so that the
// last tile, which ends at the frame's end, starts at an even coordinate too)
// over length pixels; empty when the tile leaves no even step between aprons.
std::vector<TileSpan> Spans(uint32_t length, uint32_t tile, uint32_t apron) {
  if (tile >= length) return {{0, 0, length}};
  if (tile < 2 * apron + 2) return {};
  const uint32_t step = (tile - 2 * apron) & ~1u;
  std::vector<TileSpan> spans;
  for (uint32_t origin = 0;; origin += step) {
    const bool last = origin + tile >= length;
    if (last) origin = length - tile;
    const uint32_t begin = spans.empty() ? 0 : spans.back().end;
    spans.push_back({origin, begin, last ? length : origin + tile - apron});
    if (last) return spans;
  }
}

// The longest tile side of length's parity, at most largest; 0 when none.
uint32_t LongestSide(uint32_t length, uint64_t largest) {
  if (largest >= length) return length;
  if (largest == 0) return 0;
  return static_cast<uint32_t>(largest - ((largest ^ length) & 1u));
}

}  // namespace

uint32_t TileApron(uint32_t maxRadius) {
  return maxRadius + 1;
}

std::optional<TilePlan> PlanTiles(uint32_t width, uint32_t height, uint32_t maxRadius,
                                  ORBIQ::LUMISK_PRECISION precision, uint64_t limitBytes) {
  const uint32_t apron = TileApron(maxRadius);
  const uint64_t cells = limitBytes / ORBIQ::CellBytes(precision);
  std::optional<TilePlan> best;
  uint64_t bestArea = 0;
  for (uint32_t tileWidth = LongestSide(width, ORBIQ::kMaxSourceSize); tileWidth >= 1;
       --tileWidth) {
    if (tileWidth < width && tileWidth < 2 * apron + 2) break;  // no room inside the aprons
    if ((tileWidth ^ width) & 1u) continue;
    // The grid of a tile of no rows: its padded width, and the rows of padding alone.
    const ORBIQ::GridGeometry border = ORBIQ::GridFor(tileWidth, 0, maxRadius);
    const uint64_t rowsThatFit = cells / border.width;
    if (rowsThatFit <= border.height) continue;
    const uint32_t tileHeight =
        LongestSide(height, std::min<uint64_t>(rowsThatFit - border.height, ORBIQ::kMaxSourceSize));
    TilePlan plan{std::min(tileWidth, width), std::min(tileHeight, height),
                  Spans(width, tileWidth, apron), Spans(height, tileHeight, apron)};
    if (plan.columns.empty() || plan.rows.empty()) continue;
    const uint64_t area =
        plan.columns.size() * plan.rows.size() *
        ORBIQ::GridBytes(ORBIQ::GridFor(plan.tileWidth, plan.tileHeight, maxRadius), 1);
    if (!best || area < bestArea) best = std::move(plan), bestArea = area;
  }
  return best;
}

uint64_t GridLimitBytes() {
  if (const char* forced = std::getenv("LUMISK_TILE_LIMIT_BYTES"))
    return std::strtoull(forced, nullptr, 10);
  static const uint64_t deviceLimit = kit::SmallestStorageBufferRange();  // asked once a run
  return deviceLimit;
}

}  // namespace lumisk_tool
