#include "tile_plan.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <string>

#include "device_limits.h"
#include "grid_geometry.h"
#include "lumisk.h"
#include "options.h"
#include "polygon.h"
#include "precision.h"
#include "tool_error.h"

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

uint32_t TileApron(uint32_t maxRadius, ORBIQ::LUMISK_OCCLUSION occlusion) {
  const uint32_t footprints = maxRadius + 1;
  if (occlusion == ORBIQ::LUMISK_OCCLUSION_OFF) return footprints;
  // A blocker's coc counts at most maxRadius (kernels/scan.hlsli), so that one
  // more than 2 maxRadius + 2 pixels away cuts a footprint to no less than
  // its extent; a light's edge takes its coc from one pixel further.
  const uint32_t blockers = 2 * maxRadius + 2, lightEdges = 1;
  return footprints + blockers + lightEdges;
}

TilePolygon TilePolygonFor(const ORBIQ::LUMISK_OPTIONS& resize, uint32_t maxRadius) {
  ORBIQ::FrameRequest request;
  if (ORBIQ::ReadOptions(resize, request) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      !request.footprint->takesBlades)
    return {};
  return {static_cast<uint32_t>(request.polygon.planes),
          uint64_t{maxRadius + 1} * LUMISK_POLYGON_ENTRY_WORDS * 16};
}

std::optional<TilePlan> PlanTiles(uint32_t width, uint32_t height, uint32_t maxRadius,
                                  ORBIQ::SumsKind sums, ORBIQ::LUMISK_OCCLUSION occlusion,
                                  uint64_t limitBytes, const TilePolygon& polygon) {
  const uint32_t apron = TileApron(maxRadius, occlusion);
  // A plane of a polygon's grid may start up to 1280 bytes after the last
  // one ends (src/lumisk_state.cpp).
  const uint64_t planeBytes = limitBytes / polygon.planes;
  const uint64_t slack = polygon.planes > 1 ? 1280 : 0;
  if (planeBytes <= slack) return std::nullopt;
  const uint64_t cells = (planeBytes - slack) / ORBIQ::CellBytes(sums);
  // Its table holds every row of the tile.
  const uint64_t tableRows =
      polygon.tableRowBytes ? limitBytes / polygon.tableRowBytes : ORBIQ::LUMISK_MAX_SOURCE_SIZE;
  std::optional<TilePlan> best;
  uint64_t bestArea = 0;
  for (uint32_t tileWidth = LongestSide(width, ORBIQ::LUMISK_MAX_SOURCE_SIZE); tileWidth >= 1;
       --tileWidth) {
    if (tileWidth < width && tileWidth < 2 * apron + 2) break;  // no room inside the aprons
    if ((tileWidth ^ width) & 1u) continue;
    // The grid of a tile of no rows: its padded width, and the rows of padding alone.
    const ORBIQ::GridGeometry border = ORBIQ::GridFor(tileWidth, 0, maxRadius);
    const uint64_t rowsThatFit = cells / border.width;
    if (rowsThatFit <= border.height) continue;
    const uint32_t tileHeight =
        LongestSide(height, std::min<uint64_t>({rowsThatFit - border.height, tableRows,
                                                uint64_t{ORBIQ::LUMISK_MAX_SOURCE_SIZE}}));
    if (tileHeight == 0) continue;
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

std::optional<uint64_t> ForcedGridLimitBytes() {
  const char* forced = std::getenv(kTileLimitVariable);
  if (!forced) return std::nullopt;
  // Digits alone: strtoull would take a sign, spaces, "1e6" as 1 and an
  // empty value as 0, and wrap a negative number into a huge one.
  const std::string text = forced;
  uint64_t bytes = 0;
  bool fits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
  for (size_t i = 0; fits && i < text.size(); ++i) {
    const uint64_t digit = static_cast<uint64_t>(text[i] - '0');
    fits = bytes <= (std::numeric_limits<uint64_t>::max() - digit) / 10;
    bytes = bytes * 10 + digit;
  }
  if (!fits || bytes == 0)
    throw BadUsage(std::string(kTileLimitVariable) + ": \"" + text +
                   "\" is not a whole number of bytes above 0");
  return bytes;
}

uint64_t GridLimitBytes() {
  const std::optional<uint64_t> forced = ForcedGridLimitBytes();
  static const uint64_t deviceLimit = kit::SmallestStorageBufferRange();  // asked once a run
  return std::min(forced.value_or(deviceLimit), deviceLimit);
}

}  // namespace lumisk_tool
