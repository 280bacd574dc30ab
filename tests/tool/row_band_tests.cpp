// Large frames on the CPU engine: the plan of bands of rows, and frames
// blurred in bands, each band's output over the colour its canvas has spent,
// against the same frames blurred whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "cpu_effect.h"
#include "footprints.h"
#include "frame_canvas.h"
#include "part_scenes.h"
#include "row_bands.h"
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

using lumisk_tool::RowBand;

// What a plan must hold for a canvas of spare rows above a colour of height
// rows: every row given by one band from inside its aprons, calls of at most
// spare rows at even rows, and no call writing a row of colour that it or a
// later call reads, nor reading one an earlier call wrote.
void ExpectSafePlan(const std::vector<RowBand>& bands, uint32_t height, uint32_t spare,
                    uint32_t apron) {
  ASSERT_FALSE(bands.empty());
  uint32_t next = 0;
  for (size_t k = 0; k < bands.size(); ++k) {
    const RowBand& band = bands[k];
    SCOPED_TRACE(testing::Message() << "band " << k << " from row " << band.origin);
    EXPECT_EQ(band.begin, next);
    EXPECT_LT(band.begin, band.end);
    EXPECT_EQ(band.origin % 2, 0u);
    EXPECT_LE(band.rows, spare);
    EXPECT_LE(band.origin + band.rows, height);
    EXPECT_TRUE(band.begin == 0 || band.begin >= band.origin + apron);
    EXPECT_TRUE(band.end == height || band.end + apron <= band.origin + band.rows);
    // Output row r lies at canvas row r, colour row r at canvas row spare + r.
    const uint64_t written = band.origin + band.rows;  // canvas rows [origin, written)
    for (size_t later = k + 1; later < bands.size(); ++later)
      EXPECT_LE(written, uint64_t{spare} + bands[later].origin) << "overwrites band " << later;
    for (size_t earlier = 0; earlier < k; ++earlier)
      EXPECT_LE(uint64_t{bands[earlier].origin} + bands[earlier].rows,
                uint64_t{spare} + band.origin)
          << "reads what band " << earlier << " wrote";
    next = band.end;
  }
  EXPECT_EQ(next, height);
}

TEST(RowBands, PlansCoverTheFrameAndNeverReadWhatTheyWrote) {
  for (const uint32_t height : {1u, 7u, 47u, 200u, 1081u, 4320u})
    for (const uint32_t apron : {2u, 8u, 66u, 196u})
      for (const uint32_t spare :
           {2 * apron + 2, 2 * apron + 9, height / 3 + 2 * apron, height - 1, height}) {
        SCOPED_TRACE(testing::Message()
                     << height << " rows, apron " << apron << ", " << spare << " spare");
        if (spare == 0 || spare > height) continue;
        const std::vector<RowBand> bands = lumisk_tool::PlanRowBands(height, spare, apron);
        if (spare < height && spare < 2 * apron + 2) {
          EXPECT_TRUE(bands.empty());
          continue;
        }
        ExpectSafePlan(bands, height, spare, apron);
      }
}

TEST(RowBands, ALargeFrameTakesAFractionOfItsColourInSpareRowsAndASmallOneItsHeight) {
  const uint32_t apron = lumisk_tool::BandApron(64, ORBIQ::LUMISK_OCCLUSION_OFF);
  const uint32_t spare = lumisk_tool::SpareRowsFor(8192, 4320, apron);
  // The output of an 8K frame goes over its colour: at most a third more rows.
  EXPECT_LE(spare, 4320u / 3);
  ExpectSafePlan(lumisk_tool::PlanRowBands(4320, spare, apron), 4320, spare, apron);
  EXPECT_EQ(lumisk_tool::SpareRowsFor(4096, 2160, apron), 2160u);
  EXPECT_EQ(lumisk_tool::SpareRowsFor(1920, 1080, apron), 1080u);
}

// The scene blurred whole, and in bands for each count of spare rows, in the
// encoding: no pixel differs.
void ExpectBandsAreTheWholeFrame(const Scene& scene, uint32_t maxRadius, kit::Footprint footprint,
                                 ORBIQ::LUMISK_PRECISION precision, const Fields& fields,
                                 ORBIQ::LUMISK_ENCODING encoding) {
  const uint32_t width = scene.colour.width, height = scene.colour.height;
  const int32_t exponent =
      ORBIQ::ChooseScaleExponent(lumisk_tool::FrameBounds(footprint, precision, scene.colour,
                                                          scene.coc, maxRadius, fields.fields,
                                                          lumisk_tool::PolygonOf(kHeptagon)))
          .exponent;
  lumisk_tool::CpuEffect effect(4);
  effect.Start({width, height, maxRadius, precision, fields.fields, fields.occlusion,
                scene.colour.storage.alpha ? ORBIQ::LUMISK_ALPHA_ON : ORBIQ::LUMISK_ALPHA_OFF,
                lumisk_tool::ApertureFor(footprint, kHeptagon)});
  const lumisk_tool::Frame whole =
      effect.Render(scene.colour, scene.coc, footprint, encoding, exponent);
  const uint32_t apron = lumisk_tool::BandApron(maxRadius, fields.occlusion);
  for (const uint32_t spare : {2 * apron + 2, 2 * apron + 7, height / 2 + 2 * apron}) {
    SCOPED_TRACE(testing::Message() << spare << " spare rows");
    ASSERT_GT(lumisk_tool::PlanRowBands(height, spare, apron).size(), 1u);
    lumisk_tool::FrameCanvas canvas(width, height, spare);
    std::copy(scene.colour.pixels.begin(), scene.colour.pixels.end(), canvas.Colour());
    effect.RenderCanvas(canvas, scene.coc, footprint, encoding, exponent);
    size_t differing = 0;
    for (size_t i = 0; i < whole.image.pixels.size(); ++i)
      differing +=
          std::memcmp(&canvas.Output()[i], &whole.image.pixels[i], sizeof(lumisk_tool::Rgba)) != 0;
    EXPECT_EQ(differing, 0u);
  }
}

TEST(BandedFrame, IsBitIdenticalToTheWholeFrameInEveryFootprintPrecisionAndFields) {
  const uint32_t maxRadius = 6;
  // Occlusion's wider aprons need a taller frame for several bands.
  const Scene scene = MakeScene(37, 61, maxRadius, false),
              taller = MakeScene(29, 150, maxRadius, false);
  for (const Fields& fields : kEveryFields)
    for (ORBIQ::LUMISK_PRECISION precision :
         {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (kit::Footprint footprint : kit::AllFootprints()) {
        SCOPED_TRACE(testing::Message()
                     << kit::NameOf(footprint) << " at " << precision << " bits, " << fields.name);
        ExpectBandsAreTheWholeFrame(fields.occlusion == ORBIQ::LUMISK_OCCLUSION_ON ? taller : scene,
                                    maxRadius, footprint, precision, fields,
                                    ORBIQ::LUMISK_ENCODING_LINEAR);
      }
}

TEST(BandedFrame, IsBitIdenticalWithAlphaAndInGammaEncoding) {
  const uint32_t maxRadius = 5;
  const Scene scene = MakeScene(41, 150, maxRadius, true);
  for (const Fields& fields : kEveryFields)
    for (ORBIQ::LUMISK_ENCODING encoding :
         {ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_ENCODING_GAMMA}) {
      SCOPED_TRACE(testing::Message() << fields.name << ", encoding " << encoding);
      ExpectBandsAreTheWholeFrame(scene, maxRadius, ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
                                  ORBIQ::LUMISK_PRECISION_64, fields, encoding);
    }
}

// Lights behind a thin near bar whose coc lies far past the radius: the bar
// cuts footprints of lights up to 2 maxRadius + 2 rows from it, so a band
// must hold it in its apron however far below the bar its interior starts.
TEST(BandedFrame, IsBitIdenticalWithOcclusionByANearBarPastTheRadius) {
  const Scene scene = NearBarScene();
  for (kit::Footprint footprint : {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_FOOTPRINT_BOX,
                                   ORBIQ::LUMISK_FOOTPRINT_POLYGON}) {
    SCOPED_TRACE(kit::NameOf(footprint));
    ExpectBandsAreTheWholeFrame(scene, kNearBarRadius, footprint, ORBIQ::LUMISK_PRECISION_64,
                                kEveryFields[2], ORBIQ::LUMISK_ENCODING_LINEAR);
  }
}

}  // namespace
