// Tiled frames: the plan's tiles, and frames blurred as tiles against the
// same frames blurred whole, on the Vulkan layer through GpuEffect.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "footprints.h"
#include "gpu_effect.h"
#include "grid_geometry.h"
#include "precision.h"
#include "scale_exponent.h"
#include "tile_plan.h"

namespace {

using lumisk_tool::TilePlan;
using lumisk_tool::TileSpan;

// The bytes of one grid the library makes for a frame of that size.
uint64_t GridBytes(uint32_t width, uint32_t height, uint32_t maxRadius,
                   ORBIQ::LUMISK_PRECISION precision) {
  return ORBIQ::GridBytes(ORBIQ::GridFor(width, height, maxRadius), ORBIQ::CellBytes(precision));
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
  const struct {
    uint32_t width, height, maxRadius;
    ORBIQ::LUMISK_PRECISION precision;
    uint64_t limit;
  } cases[] = {
      {3840, 2160, 64, ORBIQ::LUMISK_PRECISION_64, uint64_t{128} << 20},
      {8192, 4320, 64, ORBIQ::LUMISK_PRECISION_64, uint64_t{128} << 20},
      {3840, 2160, 5, ORBIQ::LUMISK_PRECISION_32, uint64_t{128} << 20},
      {61, 47, 6, ORBIQ::LUMISK_PRECISION_32, 20000},
      {61, 47, 6, ORBIQ::LUMISK_PRECISION_64, 60000},
      {7, 300, 2, ORBIQ::LUMISK_PRECISION_32, 16 * 11 * 40},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << " x " << c.height << " at " << c.maxRadius);
    const auto plan = lumisk_tool::PlanTiles(c.width, c.height, c.maxRadius, c.precision, c.limit);
    ASSERT_TRUE(plan);
    EXPECT_LE(GridBytes(plan->tileWidth, plan->tileHeight, c.maxRadius, c.precision), c.limit);
    const uint32_t apron = lumisk_tool::TileApron(c.maxRadius);
    ExpectCovers(plan->columns, c.width, plan->tileWidth, apron);
    ExpectCovers(plan->rows, c.height, plan->tileHeight, apron);
    const bool fits = GridBytes(c.width, c.height, c.maxRadius, c.precision) <= c.limit;
    EXPECT_EQ(plan->columns.size() * plan->rows.size() == 1, fits);
  }
}

TEST(TilePlan, NothingWhenNoTileLeavesRoomInsideItsAprons) {
  // At radius 64 a tile needs 2 x 65 pixels of apron and 2 x 66 of padding.
  EXPECT_FALSE(lumisk_tool::PlanTiles(1000, 1000, 64, ORBIQ::LUMISK_PRECISION_32,
                                      GridBytes(130, 130, 64, ORBIQ::LUMISK_PRECISION_32)));
}

// Sets LUMISK_TILE_LIMIT_BYTES for one scope.
class ForcedTileLimit {
 public:
  explicit ForcedTileLimit(uint64_t bytes) {
    setenv("LUMISK_TILE_LIMIT_BYTES", std::to_string(bytes).c_str(), 1);
  }
  ~ForcedTileLimit() { unsetenv("LUMISK_TILE_LIMIT_BYTES"); }
};

struct Scene {
  lumisk_tool::RgbaImage colour;
  lumisk_tool::ScalarImage coc;
};

// Colours that differ per pixel, and radii with fractions up to maxRadius and
// beyond (clamped), with patches above 2 for the block footprint to merge and
// bands in front of the focus plane (negative) for near and far fields.
Scene MakeScene(uint32_t width, uint32_t height, uint32_t maxRadius) {
  Scene scene{lumisk_tool::RgbaImage(width, height), lumisk_tool::ScalarImage(width, height)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t i = y * width + x;
      scene.colour.At(x, y) = {float(i * 7 % 13) / 4.0f, float(i * 5 % 11) / 10.0f,
                               float((x + 2 * y) % 9) / 8.0f, 1.0f};
      const bool patch = (x / 6 + y / 5) % 3 == 0;
      const float radius = patch ? 2.5f + float((x * y) % 5)
                                 : float((x * 3 + y * 7) % 23) * float(maxRadius + 2) / 22.0f;
      scene.coc.At(x, y) = (x + y) % 17 < 6 ? -radius : radius;
    }
  return scene;
}

lumisk_tool::Frame Blur(const Scene& scene, uint32_t maxRadius, kit::Footprint footprint,
                        ORBIQ::LUMISK_PRECISION precision, ORBIQ::LUMISK_FIELDS fields,
                        int32_t exponent, size_t& tiles) {
  lumisk_tool::GpuEffect effect;
  effect.Start({scene.colour.width, scene.colour.height, maxRadius, precision, fields});
  tiles = effect.tiles().columns.size() * effect.tiles().rows.size();
  return effect.Render(scene.colour, scene.coc, footprint, ORBIQ::LUMISK_ENCODING_LINEAR, exponent);
}

TEST(TiledFrame, IsBitIdenticalToTheWholeFrameInEveryFootprintPrecisionAndFields) {
  const uint32_t width = 61, height = 47, maxRadius = 6;  // odd sizes: edge tiles of their own
  const Scene scene = MakeScene(width, height, maxRadius);
  for (ORBIQ::LUMISK_FIELDS fields :
       {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR})
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (kit::Footprint footprint : kit::AllFootprints()) {
        SCOPED_TRACE(testing::Message() << kit::NameOf(footprint) << " at " << precision << " bits"
                                        << (fields ? ", near and far" : ", one field"));
        const int32_t exponent =
            ORBIQ::ChooseScaleExponent(lumisk_tool::FrameBounds(footprint, precision, scene.colour,
                                                                scene.coc, maxRadius, fields))
                .exponent;
        size_t wholeTiles = 0;
        const auto whole =
            Blur(scene, maxRadius, footprint, precision, fields, exponent, wholeTiles);
        ASSERT_EQ(wholeTiles, 1u);
        // Tiles of about half and of about a fifth of the frame a side.
        for (uint32_t side : {34u, 18u}) {
          SCOPED_TRACE(testing::Message() << "tiles of " << side);
          const ForcedTileLimit limit(GridBytes(side, side, maxRadius, precision));
          size_t tiles = 0;
          const auto tiled = Blur(scene, maxRadius, footprint, precision, fields, exponent, tiles);
          EXPECT_GE(tiles, side == 34u ? 4u : 9u);
          ASSERT_EQ(tiled.image.pixels.size(), whole.image.pixels.size());
          size_t differing = 0;
          for (size_t i = 0; i < whole.image.pixels.size(); ++i)
            differing += std::memcmp(&tiled.image.pixels[i], &whole.image.pixels[i],
                                     sizeof(lumisk_tool::Rgba)) != 0;
          EXPECT_EQ(differing, 0u);
        }
      }
}

}  // namespace
