// The thin-lens tracer against the optics it models: what lies on the focus
// plane stays sharp, a point spreads to a disc of the circle of confusion's
// radius, the foreground's blur stays in its band, and its own sampling noise
// is far below the errors it is used to measure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>

#include "thin_lens_scene.h"

namespace reference::thin_lens {
namespace {

// One render of the default scene, shared: rendering is the costly part.
class ThinLensScene : public testing::Test {
 protected:
  static void SetUpTestSuite() { render_ = std::make_unique<Render>(RenderScene(scene_)); }
  static void TearDownTestSuite() { render_.reset(); }

  static inline const Scene scene_{};
  static inline std::unique_ptr<Render> render_;
};

template <typename Pixels>
bool SameBytes(const Pixels& a, const Pixels& b) {
  return a.size() == b.size() && std::memcmp(a.data(), b.data(), sizeof(a[0]) * a.size()) == 0;
}

// Both scenes, each with its defaults.
template <typename SceneType>
class EveryScene : public testing::Test {
 protected:
  static inline const SceneType scene_{};
};

struct SceneNames {
  template <typename SceneType>
  static std::string GetName(int) {
    return std::is_same_v<SceneType, Scene> ? "Scene" : "LightsScene";
  }
};

using Scenes = testing::Types<Scene, LightsScene>;
TYPED_TEST_SUITE(EveryScene, Scenes, SceneNames);

TYPED_TEST(EveryScene, IsTheSameBytesOnAnyNumberOfThreads) {
  RenderSettings one{.samplesPerPixel = 64, .seed = 7, .sharpSamplesPerAxis = 4, .threads = 1};
  RenderSettings many = one;
  many.threads = 5;
  const Render a = RenderScene(this->scene_, one);
  const Render b = RenderScene(this->scene_, many);
  EXPECT_TRUE(SameBytes(a.sharp.pixels, b.sharp.pixels));
  EXPECT_TRUE(SameBytes(a.blurred.pixels, b.blurred.pixels));
  EXPECT_TRUE(SameBytes(a.depth.values, b.depth.values));
  EXPECT_TRUE(SameBytes(a.coc.values, b.coc.values));
}

// Every ray from a point of the focus plane's image meets that point, so away
// from the foreground's reach the lens adds nothing but the sampling's noise;
// within it the foreground's blur covers the focus plane.
TEST_F(ThinLensScene, FocusPlaneIsSharpExceptWhereTheForegroundBlursOverIt) {
  const Mask foreground = ForegroundMask(scene_, *render_);
  const double reach = std::abs(CocRadiusPixels(scene_.camera, scene_.foreground.distance));
  // One pixel more than the band: a pixel's area reaches half a pixel further.
  const Mask covered = BandAround(foreground, reach + 1.0);
  const Mask band = ForegroundBand(scene_, *render_);
  Mask clear = FullMask(scene_.camera.width, scene_.camera.height);
  Mask overlapped = clear;
  size_t clearCount = 0;
  for (size_t i = 0; i < clear.inside.size(); ++i) {
    const bool focusPlane =
        render_->depth.values[i] == static_cast<float>(scene_.camera.focusDistance);
    clear.inside[i] = focusPlane && !covered.inside[i];
    overlapped.inside[i] = focusPlane && band.inside[i];
    clearCount += clear.inside[i];
  }
  ASSERT_GT(clearCount, 1000u);
  const double clearPsnr = DisplayPsnr(render_->blurred, render_->sharp, clear);
  const double overlappedPsnr = DisplayPsnr(render_->blurred, render_->sharp, overlapped);
  RecordProperty("clear_psnr_db", std::to_string(clearPsnr));
  RecordProperty("overlapped_psnr_db", std::to_string(overlappedPsnr));
  EXPECT_GT(clearPsnr, 45.0);
  EXPECT_LT(overlappedPsnr, 30.0);
}

// Another seed draws other samples of the same integrals: their difference is
// the noise, which must stay far below the 30 to 40 dB errors of a blur held
// against this image. 50 dB between two renders keeps it from moving a 40 dB
// comparison by more than 0.2 dB.
TEST_F(ThinLensScene, SamplingNoiseIsFarBelowTheErrorsItMeasures) {
  RenderSettings other;
  other.seed = 1;
  const Render again = RenderScene(scene_, other);
  const Mask all = FullMask(scene_.camera.width, scene_.camera.height);
  const Mask band = ForegroundBand(scene_, *render_);
  const double wholePsnr = DisplayPsnr(render_->blurred, again.blurred, all);
  const double bandPsnr = DisplayPsnr(render_->blurred, again.blurred, band);
  RecordProperty("noise_psnr_db", std::to_string(wholePsnr));
  RecordProperty("band_noise_psnr_db", std::to_string(bandPsnr));
  std::printf("noise PSNR between seeds: %.2f dB over the image, %.2f dB in the band\n", wholePsnr,
              bandPsnr);
  EXPECT_GT(wholePsnr, 50.0);
  EXPECT_GT(bandPsnr, 50.0);
  EXPECT_FALSE(SameBytes(render_->blurred.pixels, again.blurred.pixels));
}

// The highlight alone, as the difference of renders with and without it from
// the same samples, is its image through the lens: a disc of the far plane's
// coc radius (widened by the highlight's own radius and the pixel's area),
// centred on it, holding all its energy.
TEST(ThinLensScenePointSpread, IsADiscOfTheCocRadius) {
  const Scene with{};
  Scene without = with;
  without.far.highlight.radiance = 0.0f;
  const RenderSettings settings{.samplesPerPixel = 2048};
  const Render a = RenderScene(with, settings);
  const Render b = RenderScene(without, settings);

  const double px = with.far.highlight.x * with.camera.width;
  const double py = with.far.highlight.y * with.camera.height;
  const double spotRadius = with.far.highlight.radius * with.camera.width;
  const double coc = CocRadiusPixels(with.camera, with.far.distance);
  double energy = 0.0, sumX = 0.0, sumY = 0.0, sumR2 = 0.0, outside = 0.0;
  for (uint32_t y = 0; y < with.camera.height; ++y)
    for (uint32_t x = 0; x < with.camera.width; ++x) {
      const double w = a.blurred.At(x, y)[1] - b.blurred.At(x, y)[1];
      const double dx = x + 0.5 - px;
      const double dy = y + 0.5 - py;
      energy += w;
      sumX += w * dx;
      sumY += w * dy;
      sumR2 += w * (dx * dx + dy * dy);
      if (std::hypot(dx, dy) > std::abs(coc) + spotRadius + 1.0) outside += std::abs(w);
    }
  const double spotArea = std::acos(-1.0) * spotRadius * spotRadius;
  EXPECT_NEAR(energy, with.far.highlight.radiance * spotArea, 0.01 * energy);
  EXPECT_NEAR(sumX / energy, 0.0, 0.05);
  EXPECT_NEAR(sumY / energy, 0.0, 0.05);
  // A uniform disc of radius R has a mean squared radius of R^2 / 2; the spot
  // adds its r^2 / 2 and the pixel's box 1/6.
  const double measured = std::sqrt(2.0 * (sumR2 / energy - spotRadius * spotRadius / 2 - 1.0 / 6));
  RecordProperty("measured_radius", std::to_string(measured));
  EXPECT_NEAR(measured, std::abs(coc), 0.1);
  EXPECT_LT(outside, 1e-3 * energy);
}

// The band follows the silhouette drawn analytically: the foreground's edge
// line and its hole's circle, which lies wholly left of the edge.
TEST_F(ThinLensScene, BandSurroundsTheForegroundSilhouette) {
  const double width = scene_.camera.width;
  const double edge = scene_.foreground.edge * width;
  const double holeX = scene_.foreground.holeX * width;
  const double holeY = scene_.foreground.holeY * scene_.camera.height;
  const double holeRadius = scene_.foreground.holeRadius * width;
  ASSERT_LT(holeX + holeRadius, edge);
  const double radius = std::abs(CocRadiusPixels(scene_.camera, scene_.foreground.distance));
  const Mask foreground = ForegroundMask(scene_, *render_);
  const Mask band = ForegroundBand(scene_, *render_);
  size_t inBand = 0;
  for (uint32_t y = 0; y < scene_.camera.height; ++y)
    for (uint32_t x = 0; x < scene_.camera.width; ++x) {
      const double fromHole = std::hypot(x + 0.5 - holeX, y + 0.5 - holeY) - holeRadius;
      const bool inside = x + 0.5 < edge && fromHole > 0.0;
      ASSERT_EQ(foreground.At(x, y), inside) << x << ", " << y;
      const double distance = std::min(std::abs(x + 0.5 - edge), std::abs(fromHole));
      if (distance < radius - 1.0) {
        EXPECT_TRUE(band.At(x, y)) << x << ", " << y;
      }
      if (distance > radius + 1.0) {
        EXPECT_FALSE(band.At(x, y)) << x << ", " << y;
      }
      inBand += band.At(x, y);
    }
  EXPECT_GT(inBand, 0u);
}

}  // namespace
}  // namespace reference::thin_lens
