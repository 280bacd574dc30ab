// Frames whose accumulation grids do not fit the device's largest storage
// buffer are blurred as tiles of one size, each with an apron of pixels
// around the part of the output it gives. A pixel's footprint reaches at most
// maxRadius from it, and maxRadius + 1 from a merged 2 x 2 block's other
// pixels, so with an apron of maxRadius + 1 a tile's interior sums are the
// whole frame's exactly. With occlusion a footprint also depends on the
// blockers in its row and column, and on its own and their neighbours'
// circles of confusion; the apron holds those too. Tiles start at even
// coordinates, so that they merge the same 2 x 2 blocks as the whole frame.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "lumisk.h"
#include "precision.h"

namespace lumisk_tool {

// One tile along one axis: the tile covers [origin, origin + the tile's
// length) of the frame and gives the output [begin, end).
struct TileSpan {
  uint32_t origin = 0;
  uint32_t begin = 0;
  uint32_t end = 0;
};

struct TilePlan {
  uint32_t tileWidth = 0;  // every tile's size; the frame's when it fits whole
  uint32_t tileHeight = 0;
  std::vector<TileSpan> columns;  // the tiles are every column with every row
  std::vector<TileSpan> rows;
};

// The apron a tile needs at maxRadius, with occlusion at depth edges or without.
uint32_t TileApron(uint32_t maxRadius, ORBIQ::LUMISK_OCCLUSION occlusion);

// The plan with the least padded grid area in all whose grids (and a
// polygon's planes and table) each take at
// most limitBytes, their cells as sums says (wider with alpha); the whole
// frame as one tile when it fits. Nothing when no tile with room inside its
// aprons fits, of at most the side Lumisk_Resize takes (LUMISK_MAX_SOURCE_SIZE).
// What a polygon's resize makes beyond grids of one plane: as many planes in
// grid A as its slopes, each starting where a view may, and a table of runs
// of tableRowBytes a row of the frame.
struct TilePolygon {
  uint32_t planes = 1;
  uint64_t tableRowBytes = 0;
};

// What a resize with these options makes, for frames up to maxRadius.
TilePolygon TilePolygonFor(const ORBIQ::LUMISK_OPTIONS& resize, uint32_t maxRadius);

std::optional<TilePlan> PlanTiles(uint32_t width, uint32_t height, uint32_t maxRadius,
                                  ORBIQ::SumsKind sums, ORBIQ::LUMISK_OCCLUSION occlusion,
                                  uint64_t limitBytes, const TilePolygon& polygon = {});

// Lowers the bytes a grid may take, so that tests tile small frames.
inline constexpr const char* kTileLimitVariable = "LUMISK_TILE_LIMIT_BYTES";

// kTileLimitVariable's bytes when it is set; throws BadUsage naming it unless
// it is a whole number above 0 in decimal digits.
std::optional<uint64_t> ForcedGridLimitBytes();

// The bytes each grid may take: the device's largest storage buffer range,
// or ForcedGridLimitBytes where that is less.
uint64_t GridLimitBytes();

}  // namespace lumisk_tool
