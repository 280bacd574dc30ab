// Tiled frames: the plan's tiles, and frames blurred as tiles against the
// same frames blurred whole, on the Vulkan layer through GpuEffect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "footprints.h"
#include "gpu_effect.h"
#include "grid_geometry.h"
#include "part_scenes.h"
#include "precision.h"
#include "scale_exponent.h"
#include "tile_plan.h"

namespace {

using tool_test::Fields;
using tool_test::kEveryFields;
using tool_test::kHeptagon;
using tool_test::kNearBarRadius;
using tool_test::MakeScene;
using tool_test::NearBarScene;
using Scene = tool_test::PartScene;

using lumisk_tool::TilePlan;
using lumisk_tool::TileSpan;

// The bytes of one grid the library makes for a frame of that size.
uint64_t GridBytes(uint32_t width, uint32_t height, uint32_t maxRadius, ORBIQ::SumsKind sums) {
  return ORBIQ::GridBytes(ORBIQ::GridFor(width, height, maxRadius), ORBIQ::CellBytes(sums));
}

// Every pixel of the axis given by exactly one tile, from inside its aprons
// (but at the frame's edges), by tiles of the plan's length starting at even
// coordinates.
void ExpectCovers(const std::vector<TileSpan>& spans, uint32_t length, uint32_t tile,
                  uint32_t apron) {
  ASSERT_FALSE(spans.empty());
  uint32_t next = 0;
  for (const TileSpan& span : spans) {
    EXPECT_EQ(span.begin, next);
    EXPECT_LT(span.begin, span.end);
    EXPECT_EQ(span.origin % 2, 0u);
    EXPECT_LE(span.origin + tile, length);
    EXPECT_TRUE(span.begin == 0 || span.begin >= span.origin + apron) << span.begin;
    EXPECT_TRUE(span.end == length || span.end + apron <= span.origin + tile) << span.end;
    next = span.end;
  }
  EXPECT_EQ(next, length);
}

TEST(TilePlan, TilesCoverTheFrameWithinTheLimit) {
  constexpr auto kOff = ORBIQ::LUMISK_OCCLUSION_OFF, kOn = ORBIQ::LUMISK_OCCLUSION_ON;
  constexpr auto k32 = ORBIQ::LUMISK_PRECISION_32, k64 = ORBIQ::LUMISK_PRECISION_64;
  const struct {
    uint32_t width, height, maxRadius;
    ORBIQ::SumsKind sums;
    ORBIQ::LUMISK_OCCLUSION occlusion;
    uint64_t limit;
  } cases[] = {
      {3840, 2160, 64, {k64, false}, kOff, uint64_t{128} << 20},
      {8192, 4320, 64, {k64, false}, kOff, uint64_t{128} << 20},
      {8192, 4320, 64, {k64, false}, kOn, uint64_t{128} << 20},
      {8192, 4320, 64, {k64, true}, kOn, uint64_t{128} << 20},
      {3840, 2160, 5, {k32, false}, kOff, uint64_t{128} << 20},
      {61, 47, 6, {k32, false}, kOff, 20000},
      {61, 47, 6, {k64, false}, kOff, 60000},
      // 77 x 63 cells fit at 16 bytes, not at alpha's 20.
      {61, 47, 6, {k32, false}, kOff, 80000},
      {61, 47, 6, {k32, true}, kOff, 80000},
      {200, 150, 6, {k32, false}, kOn, 16 * 86 * 86},
      {7, 300, 2, {k32, false}, kOff, 16 * 11 * 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.maxRadius
                                    << (c.sums.alpha ? " with alpha" : ""));
    const auto plan =
        lumisk_tool::PlanTiles(c.width, c.height, c.maxRadius, c.sums, c.occlusion, c.limit);
    ASSERT_TRUE(plan);
    EXPECT_LE(GridBytes(plan->tileWidth, plan->tileHeight, c.maxRadius, c.sums), c.limit);
    const uint32_t apron = lumisk_tool::TileApron(c.maxRadius, c.occlusion);
    ExpectCovers(plan->columns, c.width, plan->tileWidth, apron);
    ExpectCovers(plan->rows, c.height, plan->tileHeight, apron);
    const bool fits = GridBytes(c.width, c.height, c.maxRadius, c.sums) <= c.limit;
    EXPECT_EQ(plan->columns.size() * plan->rows.size() == 1, fits);
  }
}

TEST(TilePlan, NothingWhenNoTileLeavesRoomInsideItsAprons) {
  // At radius 64 a tile needs 2 x 65 pixels of apron and 2 x 66 of padding.
  const ORBIQ::SumsKind sums{ORBIQ::LUMISK_PRECISION_32, false};
  EXPECT_FALSE(lumisk_tool::PlanTiles(1000, 1000, 64, sums, ORBIQ::LUMISK_OCCLUSION_OFF,
                                      GridBytes(130, 130, 64, sums)));
}

// Sets LUMISK_TILE_LIMIT_BYTES for one scope.
class ForcedTileLimit {
 public:
  explicit ForcedTileLimit(uint64_t bytes) {
    setenv("LUMISK_TILE_LIMIT_BYTES", std::to_string(bytes).c_str(), 1);
  }
  ~ForcedTileLimit() { unsetenv("LUMISK_TILE_LIMIT_BYTES"); }
};

lumisk_tool::EffectShape ShapeOf(const Scene& scene, uint32_t maxRadius, kit::Footprint footprint,
                                 ORBIQ::LUMISK_PRECISION precision, ORBIQ::LUMISK_FIELDS fields,
                                 ORBIQ::LUMISK_OCCLUSION occlusion) {
  return {scene.colour.width,
          scene.colour.height,
          maxRadius,
          precision,
          fields,
          occlusion,
          scene.colour.storage.alpha ? ORBIQ::LUMISK_ALPHA_ON : ORBIQ::LUMISK_ALPHA_OFF,
          lumisk_tool::ApertureFor(footprint, kHeptagon)};
}

lumisk_tool::Frame Blur(const lumisk_tool::EffectShape& shape, const Scene& scene,
                        kit::Footprint footprint, int32_t exponent, size_t& tiles) {
  lumisk_tool::GpuEffect effect;
  effect.Start(shape);
  tiles = effect.tiles().columns.size() * effect.tiles().rows.size();
  return effect.Render(scene.colour, scene.coc, footprint, ORBIQ::LUMISK_ENCODING_LINEAR, exponent);
}

// A grid limit that tiles a frame: tiles of about width x height, and at
// least `tiles` of them.
struct Tiling {
  uint32_t width, height;
  size_t tiles;
};

// The scene blurred whole and as tiles of each tiling: no pixel differs.
void ExpectTilesAreTheWholeFrame(const Scene& scene, uint32_t maxRadius, kit::Footprint footprint,
                                 ORBIQ::LUMISK_PRECISION precision, const Fields& fields,
                                 std::initializer_list<Tiling> tilings) {
  const int32_t exponent =
      ORBIQ::ChooseScaleExponent(lumisk_tool::FrameBounds(footprint, precision, scene.colour,
                                                          scene.coc, maxRadius, fields.fields,
                                                          lumisk_tool::PolygonOf(kHeptagon)))
          .exponent;
  const lumisk_tool::EffectShape shape =
      ShapeOf(scene, maxRadius, footprint, precision, fields.fields, fields.occlusion);
  // A polygon's grid A holds a plane for each of its slopes, each starting
  // up to 1280 bytes after the last one's end.
  const uint32_t planes =
      lumisk_tool::TilePolygonFor(lumisk_tool::ResizeOptions(shape), maxRadius).planes;
  const uint64_t slack = planes > 1 ? 1280 : 0;
  size_t wholeTiles = 0;
  const auto whole = Blur(shape, scene, footprint, exponent, wholeTiles);
  ASSERT_EQ(wholeTiles, 1u);
  for (const Tiling& tiling : tilings) {
    SCOPED_TRACE(testing::Message() << "tiles of " << tiling.width << " x " << tiling.height);
    const ForcedTileLimit limit(planes * (GridBytes(tiling.width, tiling.height, maxRadius,
                                                    {precision, scene.colour.storage.alpha}) +
                                          slack));
    size_t tiles = 0;
    const auto tiled = Blur(shape, scene, footprint, exponent, tiles);
    EXPECT_GE(tiles, tiling.tiles);
    ASSERT_EQ(tiled.image.pixels.size(), whole.image.pixels.size());
    size_t differing = 0;
    for (size_t i = 0; i < whole.image.pixels.size(); ++i)
      differing += std::memcmp(&tiled.image.pixels[i], &whole.image.pixels[i],
                               sizeof(lumisk_tool::Rgba)) != 0;
    EXPECT_EQ(differing, 0u);
  }
}

TEST(TiledFrame, IsBitIdenticalToTheWholeFrameInEveryFootprintPrecisionAndFields) {
  const uint32_t maxRadius = 6;
  // Odd sizes: edge tiles of their own; occlusion's wider aprons need a larger frame.
  const Scene scene = MakeScene(61, 47, maxRadius), larger = MakeScene(121, 97, maxRadius);
  for (const Fields& fields : kEveryFields)
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (kit::Footprint footprint : kit::AllFootprints()) {
        SCOPED_TRACE(testing::Message()
                     << kit::NameOf(footprint) << " at " << precision << " bits, " << fields.name);
        if (fields.occlusion == ORBIQ::LUMISK_OCCLUSION_ON)
          ExpectTilesAreTheWholeFrame(larger, maxRadius, footprint, precision, fields,
                                      {{80, 80, 4}, {50, 50, 9}});
        else  // tiles of about half and of about a fifth of the frame a side
          ExpectTilesAreTheWholeFrame(scene, maxRadius, footprint, precision, fields,
                                      {{34, 34, 4}, {18, 18, 9}});
      }
}

// Alpha's sums widen every cell by a fifth, so the same limit makes more
// tiles, and alpha is cut at the tiles' seams as the colour is.
TEST(TiledFrame, IsBitIdenticalToTheWholeFrameWithAlpha) {
  const uint32_t maxRadius = 6;
  Scene scene = MakeScene(61, 47, maxRadius);
  scene.colour.storage.alpha = true;
  for (uint32_t y = 0; y < scene.colour.height; ++y)
    for (uint32_t x = 0; x < scene.colour.width; ++x) {
      lumisk_tool::Rgba& pixel = scene.colour.At(x, y);
      pixel[3] = float((x * 3 + y) % 5) / 4.0f;
      for (int c = 0; c < 3; ++c) pixel[c] *= pixel[3];
    }
  ExpectTilesAreTheWholeFrame(scene, maxRadius, ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
                              ORBIQ::LUMISK_PRECISION_64, kEveryFields[1], {{34, 34, 4}});
}

// Lights behind a thin near bar whose coc lies far past the radius, as a
// depth-derived coc does: the bar would cut the lights' footprints hundreds
// of rows away, from tiles far below it, unless its coc counts no more than
// the radius.
TEST(TiledFrame, IsBitIdenticalWithOcclusionByANearBarPastTheRadius) {
  const Scene scene = NearBarScene();
  for (kit::Footprint footprint : {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_FOOTPRINT_BOX,
                                   ORBIQ::LUMISK_FOOTPRINT_POLYGON}) {
    SCOPED_TRACE(kit::NameOf(footprint));
    ExpectTilesAreTheWholeFrame(scene, kNearBarRadius, footprint, ORBIQ::LUMISK_PRECISION_64,
                                kEveryFields[2], {{60, 200, 3}, {60, 140, 8}});
  }
}

}  // namespace
