// The lights scene against the optics it models: a far light behind a wall's
// edge loses the part of its bokeh whose rays the wall stops, a lamp in focus
// stays as sharp as the pinhole image and the others spread to their coc, and
// the lamps' edge pixels mix their light with the depth of the wall behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "thin_lens_scene.h"

namespace reference::thin_lens {
namespace {

// What one light added to the lens image, as the difference of two renders
// from the same samples, one of them without its radiance: every pixel whose
// samples never see the light differs by exactly 0.
struct Difference {
  const Render& with;
  const Render& without;

  double At(uint32_t x, uint32_t y) const {
    return with.blurred.At(x, y)[1] - without.blurred.At(x, y)[1];
  }
};

// The part of the lens, a unit disc, that sees past an edge at a, in lens
// radii, on the open side of the disc's centre: all of it for a >= 1, half
// for a = 0, none for a <= -1.
double OpenShare(double a) {
  if (a >= 1.0) return 1.0;
  if (a <= -1.0) return 0.0;
  return (std::numbers::pi - std::acos(a) + a * std::sqrt(1.0 - a * a)) / std::numbers::pi;
}

// The mean of u_x over the unit disc, counting only where u_x >= -a, times
// that part's share: zero when nothing is cut, positive when the left is cut.
double OpenFirstMoment(double a) {
  if (a >= 1.0 || a <= -1.0) return 0.0;
  return 2.0 / 3.0 * std::pow(1.0 - a * a, 1.5) / std::numbers::pi;
}

// A light of the far wall at coc r, behind a wall at signed coc s whose edge
// lies at e and which covers the side the light is not on. A point of the
// light at x reaches pixel x + r u through lens point u, and that ray crosses
// the wall's plane at x + (r - s) u: it passes where that lies on the light's
// side of e. So each point keeps the lens points with u_x >= -a on its side,
// a = |x - e| / (r - s), and its image is a disc of radius r cut at a.
struct Blocker {
  double edge = 0.0;
  double coc = 0.0;
  bool onTheLeft = true;
};

struct Expected {
  double energy = 0.0;
  double meanX = 0.0;  // from the light's centre
  double cutAt = 0.0;  // no pixel beyond it, on the blocker's side, sees the light
};

Expected CutDisc(const Light& light, double width, double farCoc,
                 const std::optional<Blocker>& blocker) {
  const double cx = light.x * width, radius = light.radius * width;
  double shares = 0.0, moments = 0.0;
  // The light's disc on a fine grid of points, each with its own cut.
  constexpr int kSteps = 200;
  const double step = 2.0 * radius / kSteps;
  for (int j = 0; j < kSteps; ++j)
    for (int i = 0; i < kSteps; ++i) {
      const double dx = -radius + (i + 0.5) * step, dy = -radius + (j + 0.5) * step;
      if (dx * dx + dy * dy >= radius * radius) continue;
      double share = 1.0, moment = 0.0;
      if (blocker) {
        const double x = cx + dx;
        const double a =
            (blocker->onTheLeft ? x - blocker->edge : blocker->edge - x) / (farCoc - blocker->coc);
        share = OpenShare(a);
        moment = (blocker->onTheLeft ? 1.0 : -1.0) * OpenFirstMoment(a);
      }
      shares += share;
      moments += share * dx + farCoc * moment;
    }
  Expected expected;
  expected.energy = light.radiance * shares * step * step;
  expected.meanX = moments / shares;
  // The cut moves with the light's point by 1 - r / (r - s) of its step, so
  // the outermost lies at the point nearest the blocker.
  if (blocker) {
    const double nearest = blocker->onTheLeft ? cx - radius : cx + radius;
    expected.cutAt = nearest - farCoc * (nearest - blocker->edge) / (farCoc - blocker->coc);
  }
  return expected;
}

class LightsSceneRender : public testing::Test {
 protected:
  static void SetUpTestSuite() { render_ = new Render(RenderScene(scene_)); }
  static void TearDownTestSuite() {
    delete render_;
    render_ = nullptr;
  }

  static inline const LightsScene scene_{};
  static inline const Render* render_ = nullptr;
};

// Another seed draws other samples of the same integrals. The noise lies in
// the lights' bokeh, where a pixel sees a light through a small part of the
// lens; it must stay far below the 20 to 35 dB errors of a blur held against
// this image: 45 dB between two renders keeps it from moving a 35 dB
// comparison over the image by more than 0.2 dB, 40 dB a 30 dB one in the band.
TEST_F(LightsSceneRender, SamplingNoiseIsFarBelowTheErrorsItMeasures) {
  RenderSettings other;
  other.seed = 1;
  const Render again = RenderScene(scene_, other);
  const double wholePsnr = DisplayPsnr(render_->blurred, again.blurred,
                                       FullMask(scene_.camera.width, scene_.camera.height));
  const double bandPsnr =
      DisplayPsnr(render_->blurred, again.blurred, SilhouetteBand(scene_, *render_));
  RecordProperty("noise_psnr_db", std::to_string(wholePsnr));
  RecordProperty("band_noise_psnr_db", std::to_string(bandPsnr));
  std::printf("noise PSNR between seeds: %.2f dB over the image, %.2f dB in the band\n", wholePsnr,
              bandPsnr);
  EXPECT_GT(wholePsnr, 45.0);
  EXPECT_GT(bandPsnr, 40.0);
}

// The far lights' images, each alone in a window around its light: the D of
// each light behind the near edge, cut as far from its centre as the wall's
// coc says, the one behind the in-focus edge cut at that edge, and the one
// clear of both a whole disc. Nothing reaches beyond the cut, and each holds
// the energy that the open part of the lens lets through.
TEST_F(LightsSceneRender, FarLightsBehindAnEdgeAreCutWhereTheGeometrySays) {
  LightsScene dark = scene_;
  for (Light& light : dark.farLights) light.radiance = 0.0f;
  const Render without = RenderScene(dark);
  const Difference lights{*render_, without};

  const double width = scene_.camera.width, height = scene_.camera.height;
  const double farCoc = CocRadiusPixels(scene_.camera, scene_.farDistance);
  const Blocker nearEdge{scene_.near.edge * width,
                         CocRadiusPixels(scene_.camera, scene_.near.distance), true};
  const Blocker focusEdge{scene_.focus.edge * width,
                          CocRadiusPixels(scene_.camera, scene_.focus.distance), false};
  int cutByNear = 0, cutByFocus = 0, clear = 0;
  for (const Light& light : scene_.farLights) {
    const double cx = light.x * width, cy = light.y * height;
    SCOPED_TRACE("light at " + std::to_string(cx) + ", " + std::to_string(cy));
    const double reach = farCoc + light.radius * width + 1.0;
    // The wall, if any, that stops some of the rays from the light to the lens.
    const double lightRadius = light.radius * width;
    std::optional<Blocker> blocker;
    if (cx > nearEdge.edge && cx - nearEdge.edge < farCoc - nearEdge.coc + lightRadius)
      blocker = nearEdge;
    if (cx < focusEdge.edge && focusEdge.edge - cx < farCoc - focusEdge.coc + lightRadius) {
      ASSERT_FALSE(blocker);
      blocker = focusEdge;
    }
    (!blocker ? clear : blocker->onTheLeft ? cutByNear : cutByFocus) += 1;
    const Expected expected = CutDisc(light, width, farCoc, blocker);

    double energy = 0.0, sumX = 0.0, beyondCut = 0.0;
    size_t beyondCutPixels = 0;
    for (uint32_t y = 0; y < scene_.camera.height; ++y)
      for (uint32_t x = 0; x < scene_.camera.width; ++x) {
        const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        if (std::hypot(dx, dy) > reach + 1.0) continue;
        const double w = lights.At(x, y);
        energy += w;
        sumX += w * dx;
        // The pixel's whole area on the blocker's side of the cut.
        if (blocker && (blocker->onTheLeft ? x + 1.0 <= expected.cutAt : x >= expected.cutAt)) {
          beyondCut += std::abs(w);
          ++beyondCutPixels;
        }
      }
    EXPECT_NEAR(energy, expected.energy, 0.01 * expected.energy);
    EXPECT_NEAR(sumX / energy, expected.meanX, 0.05);
    EXPECT_EQ(beyondCut, 0.0);
    if (blocker) {
      EXPECT_GT(beyondCutPixels, 20u);  // the cut lies inside the uncut disc
      EXPECT_LT(expected.energy,
                0.9 * light.radiance * std::numbers::pi * std::pow(light.radius * width, 2.0));
    }
  }
  EXPECT_GE(cutByNear, 3);
  EXPECT_GE(cutByFocus, 1);
  EXPECT_GE(clear, 1);
}

// What a spot of light added to the lens image around (cx, cy): its energy,
// centroid and the root of its mean squared radius, less what the spot's own
// radius and the pixel's area add; and its energy beyond a radius.
struct Spread {
  double energy = 0.0;
  double meanX = 0.0;
  double meanY = 0.0;
  double radius = 0.0;
  double beyond = 0.0;
};

Spread Measure(const Difference& image, double cx, double cy, double spotRadius, double window,
               double beyondRadius) {
  Spread spread;
  double sumX = 0.0, sumY = 0.0, sumR2 = 0.0;
  for (uint32_t y = 0; y < image.with.sharp.height; ++y)
    for (uint32_t x = 0; x < image.with.sharp.width; ++x) {
      const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
      const double r = std::hypot(dx, dy);
      if (r > window) continue;
      const double w = image.At(x, y);
      spread.energy += w;
      sumX += w * dx;
      sumY += w * dy;
      sumR2 += w * r * r;
      if (r > beyondRadius) spread.beyond += std::abs(w);
    }
  spread.meanX = sumX / spread.energy;
  spread.meanY = sumY / spread.energy;
  // A uniform disc of radius R has a mean squared radius of R^2 / 2; the spot
  // adds its r^2 / 2 and the pixel's box 1/6.
  spread.radius = std::sqrt(
      std::max(0.0, 2.0 * (sumR2 / spread.energy - spotRadius * spotRadius / 2 - 1.0 / 6)));
  return spread;
}

// Each lamp alone, as the difference from a render with the lamps dark but
// still in place, so that each hides what it hid: nothing stands before a
// lamp, so its image holds all its energy; in focus it covers only the pixels
// its disc touches, as the pinhole image does, and out of focus it is a disc
// of its coc radius.
TEST_F(LightsSceneRender, LampsInFocusStaySharpAndTheOthersSpreadToTheirCoc) {
  LightsScene dark = scene_;
  for (Lamp& lamp : dark.lamps) lamp.light.radiance = 0.0f;
  const Render without = RenderScene(dark);
  const Difference lamps{*render_, without};
  const double width = scene_.camera.width, height = scene_.camera.height;
  int inFocus = 0, inFront = 0, behind = 0;
  for (const Lamp& lamp : scene_.lamps) {
    const double cx = lamp.light.x * width, cy = lamp.light.y * height;
    const double radius = lamp.light.radius * width;
    const double coc = CocRadiusPixels(scene_.camera, lamp.distance);
    SCOPED_TRACE("lamp at " + std::to_string(cx) + ", " + std::to_string(cy) + ", coc " +
                 std::to_string(coc));
    // A pixel touches the image when its centre lies within half a diagonal of it.
    const double extent = std::abs(coc) + radius + std::sqrt(0.5);
    const Spread spread = Measure(lamps, cx, cy, radius, extent + 2.0, extent);
    EXPECT_NEAR(spread.energy, lamp.light.radiance * std::numbers::pi * radius * radius,
                0.01 * spread.energy);
    EXPECT_NEAR(spread.meanX, 0.0, 0.05);
    EXPECT_NEAR(spread.meanY, 0.0, 0.05);
    EXPECT_EQ(spread.beyond, 0.0);
    if (coc == 0.0) {
      ++inFocus;
      continue;
    }
    ++(coc < 0.0 ? inFront : behind);
    EXPECT_GE(std::abs(coc), 3.0);
    EXPECT_NEAR(spread.radius, std::abs(coc), 0.1);
  }
  EXPECT_GE(inFocus, 1);
  EXPECT_GE(inFront, 1);
  EXPECT_GE(behind, 1);
}

// Where a lamp's disc crosses a pixel whose centre sees the far wall, the
// pixel's colour holds part of the lamp while its depth and coc are the
// wall's: the mixed edge pixels a blur must not spread with the wall's
// radius. Each lamp has a ring of them brighter than 1, next to a pixel of
// the lamp itself, whose coc is more than a pixel smaller.
TEST_F(LightsSceneRender, LampsHaveBrightEdgePixelsWithTheWallsCoc) {
  const double width = scene_.camera.width, height = scene_.camera.height;
  const float farCoc = static_cast<float>(CocRadiusPixels(scene_.camera, scene_.farDistance));
  for (const Lamp& lamp : scene_.lamps) {
    const double cx = lamp.light.x * width, cy = lamp.light.y * height;
    const double radius = lamp.light.radius * width;
    const auto lampDepth = static_cast<float>(lamp.distance);
    const auto lampCoc = static_cast<float>(CocRadiusPixels(scene_.camera, lamp.distance));
    SCOPED_TRACE("lamp at " + std::to_string(cx) + ", " + std::to_string(cy));
    int mixed = 0, lampPixels = 0;
    for (uint32_t y = 1; y + 1 < scene_.camera.height; ++y)
      for (uint32_t x = 1; x + 1 < scene_.camera.width; ++x) {
        if (std::hypot(x + 0.5 - cx, y + 0.5 - cy) > radius + 1.0) continue;
        if (render_->depth.At(x, y) == lampDepth) {
          ++lampPixels;
          EXPECT_EQ(render_->coc.At(x, y), lampCoc);
          continue;
        }
        const Rgb& colour = render_->sharp.At(x, y);
        if (std::max({colour[0], colour[1], colour[2]}) <= 1.0f) continue;
        EXPECT_EQ(render_->depth.At(x, y), static_cast<float>(scene_.farDistance));
        EXPECT_EQ(render_->coc.At(x, y), farCoc);
        bool besideTheLamp = false;
        for (uint32_t j = y - 1; j <= y + 1; ++j)
          for (uint32_t i = x - 1; i <= x + 1; ++i)
            besideTheLamp = besideTheLamp || render_->depth.At(i, j) == lampDepth;
        mixed += besideTheLamp;
      }
    EXPECT_GE(lampPixels, 4);
    EXPECT_GE(mixed, 4);
    EXPECT_LT(lampCoc, farCoc - 1.0f);
  }
}

// The band is the columns within the near wall's coc of its straight edge;
// the coc is strongly blurred everywhere but on the plane in focus and the
// lamps that hang there.
TEST_F(LightsSceneRender, MasksFollowTheWallsEdgeAndTheFocusDistance) {
  const double edge = scene_.near.edge * scene_.camera.width;
  const double radius = std::abs(CocRadiusPixels(scene_.camera, scene_.near.distance));
  const Mask band = SilhouetteBand(scene_, *render_);
  const Mask blurred = BlurredBy(render_->coc, 3.0);
  const auto focus = static_cast<float>(scene_.camera.focusDistance);
  for (uint32_t y = 0; y < scene_.camera.height; ++y)
    for (uint32_t x = 0; x < scene_.camera.width; ++x) {
      const double distance = std::abs(x + 0.5 - edge);
      if (distance < radius - 1.0) {
        EXPECT_TRUE(band.At(x, y)) << x << ", " << y;
      }
      if (distance > radius + 1.0) {
        EXPECT_FALSE(band.At(x, y)) << x << ", " << y;
      }
      EXPECT_EQ(blurred.At(x, y), render_->depth.At(x, y) != focus) << x << ", " << y;
    }
  EXPECT_GT(Count(band), 2 * static_cast<size_t>(radius) * scene_.camera.height);
}

}  // namespace
}  // namespace reference::thin_lens
