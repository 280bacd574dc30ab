// Occlusion at depth edges on the Vulkan layer: the cut octagons and boxes
// against footprints rasterised from their definition, the light edges' coc
// and the scans' cuts against a direct reading of the rules, a light behind
// a near edge, and frames with nothing to occlude.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cpu_blur.h"
#include "cut_footprint.h"
#include "footprint_shape.h"
#include "frame.h"
#include "gpu_frame.h"
#include "lumisk_state.h"
#include "precision.h"
#include "test_images.h"
#include "vulkan_scene.h"

namespace {

using reference::Cuts;
using reference::kNoCut;

ORBIQ::LUMISK_OPTIONS Occluded(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                               ORBIQ::LUMISK_OCCLUSION occlusion = ORBIQ::LUMISK_OCCLUSION_ON) {
  return kit::OptionsFor(footprint, precision, ORBIQ::LUMISK_ENCODING_LINEAR,
                         ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, occlusion);
}

ORBIQ::FrameRequest RequestOf(const ORBIQ::LUMISK_OPTIONS& options) {
  return {ORBIQ::FootprintFor(options.footprint), options.precision, options.encoding,
          options.fields, options.occlusion == ORBIQ::LUMISK_OCCLUSION_ON};
}

// The occlusion buffer as the kernels read it: the cuts of every pixel, then
// its coc in the first component.
std::vector<std::array<float, 4>> OcclusionContents(const reference::Image& image,
                                                    const std::vector<Cuts>& cuts) {
  std::vector<std::array<float, 4>> contents(2 * image.coc.size());
  for (size_t i = 0; i < image.coc.size(); ++i) {
    contents[i] = cuts[i];
    contents[image.coc.size() + i] = {image.coc[i], 0.0f, 0.0f, 0.0f};
  }
  return contents;
}

// The frame's passes after the scans, on cuts and coc the test wrote into the
// occlusion buffer itself; the far field's first grid afterwards.
std::vector<gpu::Sums64> SpreadWithCuts(gpu::Frame& frame, const ORBIQ::LUMISK_OPTIONS& options,
                                        const std::vector<Cuts>& cuts,
                                        const reference::Image& image) {
  const ORBIQ::LumiskState& state = *frame.desc.state;
  const auto contents = OcclusionContents(image, cuts);
  EXPECT_TRUE(
      kit::WriteBuffer(frame.device(), frame.context(), state.occlusion, contents.data()).ok());
  ORBIQ::FramePlan plan = ORBIQ::PlanFrame(state, frame.desc, RequestOf(options));
  constexpr int kScans = 3;  // the light edges' coc, the rows, the columns
  std::copy(plan.steps + kScans, plan.steps + plan.stepCount, plan.steps);
  plan.stepCount -= kScans;
  EXPECT_TRUE(ORBIQ::RecordPlan(state, frame.desc, plan));
  return frame.ReadAccumulation64(ORBIQ::kGridA);
}

// The red sums a far pixel at (x, y) adds to a grid padded by maxRadius + 2,
// its cut footprint from the definition.
void AddCutFootprint(kit::Footprint footprint, int x, int y, float coc, float red, const Cuts& cut,
                     uint32_t maxRadius, float scale, int width, std::vector<int64_t>& sums) {
  const int padding = int(maxRadius) + 2;
  reference::ForEachCutOffset(
      footprint, coc, red, cut, maxRadius, scale, [&](int dx, int dy, int64_t value) {
        sums[size_t(y + padding + dy) * width + size_t(x + padding + dx)] += value;
      });
}

class CutFootprintTest : public testing::TestWithParam<kit::Footprint> {};

// Every radius 0 to 64 whole and half way, each cut 0 to its extent on each
// side, with rounding, and cuts on all four sides at once.
TEST_P(CutFootprintTest, IsTheFootprintRasterisedWithinTheCuts) {
  const kit::Footprint footprint = GetParam();
  constexpr uint32_t kSide = 136, kRadius = 64;
  reference::Image image = test_images::Black(kSide, kSide);
  std::vector<Cuts> cuts(image.coc.size(), Cuts{kNoCut, kNoCut, kNoCut, kNoCut});
  std::mt19937 random(5);
  size_t next = 0;
  auto place = [&](float coc, const Cuts& cut) {
    ASSERT_LT(next, image.coc.size());
    image.coc[next] = coc;
    image.color[next] = {float(1 + next % 7) * 0.125f, 0.0f, 0.0f, 1.0f};
    cuts[next++] = cut;
  };
  for (int n = 0; n <= int(kRadius); ++n) {
    // The widest of the shapes a pixel of n, or of n and a half, covers.
    int extent = 0;
    for (const reference::ShapePart& part : reference::PixelShape(
             footprint, float(n) + (n < int(kRadius) ? 0.5f : 0.0f), kRadius, 1.0f))
      extent = std::max(extent, part.halfWidth);
    for (int side = 0; side < 4; ++side)
      for (int cut = 0; cut <= extent; ++cut) {
        Cuts one = {kNoCut, kNoCut, kNoCut, kNoCut};
        // Some just below a half, to hold the rounding of each cut.
        one[side] = float(cut) + (cut % 3 == 0 ? 0.49f : 0.0f);
        place(float(n), one);
        if (n < int(kRadius)) place(float(n) + 0.5f, one);
      }
    std::uniform_real_distribution<float> any(0.0f, float(extent) + 1.0f);
    for (int i = 0; i < 4; ++i)
      place(float(n) + 0.25f * float(i % 4), {any(random), any(random), any(random), any(random)});
  }
  const reference::Settings settings{kRadius, 36};
  gpu::Frame frame;
  frame.Load(image, settings, ORBIQ::LUMISK_PRECISION_64);
  const std::vector<gpu::Sums64> grid =
      SpreadWithCuts(frame, Occluded(footprint, ORBIQ::LUMISK_PRECISION_64), cuts, image);

  const int padding = int(kRadius) + 2, width = int(kSide) + 2 * padding;
  std::vector<int64_t> expected(size_t(width) * width, 0);
  const float scale = ORBIQ::ScaleFactor(settings.scaleExponent, ORBIQ::LUMISK_PRECISION_64);
  for (size_t i = 0; i < image.coc.size(); ++i)
    AddCutFootprint(footprint, int(i % kSide), int(i / kSide), image.coc[i], image.color[i][0],
                    cuts[i], kRadius, scale, width, expected);
  ASSERT_EQ(grid.size(), expected.size());
  int wrong = 0;
  for (size_t cell = 0; cell < grid.size(); ++cell)
    if (grid[cell][0] != expected[cell] && ++wrong <= 3)
      ADD_FAILURE() << "cell (" << cell % width << ", " << cell / width << "): " << grid[cell][0]
                    << ", expected " << expected[cell];
  EXPECT_EQ(wrong, 0);
}

INSTANTIATE_TEST_SUITE_P(Footprints, CutFootprintTest,
                         testing::Values(ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
                                         ORBIQ::LUMISK_FOOTPRINT_BOX),
                         [](const testing::TestParamInfo<kit::Footprint>& param) {
                           return std::string(kit::NameOf(param.param));
                         });

// The occlusion buffer after a whole frame: each pixel's cuts and coc.
struct Occlusion {
  std::vector<Cuts> cuts;
  std::vector<float> coc;
};

Occlusion FrameOcclusion(const reference::Image& image, uint32_t maxRadius) {
  gpu::Frame frame;
  frame.Load(image, {maxRadius, 20}, ORBIQ::LUMISK_PRECISION_32);
  EXPECT_EQ(frame.Render(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_ENCODING_LINEAR,
                         ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<uint8_t> bytes =
      kit::ReadBuffer(frame.device(), frame.context(), frame.desc.state->occlusion);
  const size_t pixels = image.coc.size();
  EXPECT_GE(bytes.size(), 2 * pixels * sizeof(Cuts));
  Occlusion occlusion{std::vector<Cuts>(pixels), std::vector<float>(pixels)};
  if (bytes.size() < 2 * pixels * sizeof(Cuts)) return occlusion;
  std::memcpy(occlusion.cuts.data(), bytes.data(), pixels * sizeof(Cuts));
  for (size_t i = 0; i < pixels; ++i)
    std::memcpy(&occlusion.coc[i], bytes.data() + (pixels + i) * sizeof(Cuts), sizeof(float));
  return occlusion;
}

TEST(Occlusion, LightEdgesTakeTheCocOfTheNearestNeighbourMoreThanOneSmaller) {
  reference::Image image = test_images::Black(7, 5);
  for (float& coc : image.coc) coc = 10.0f;
  const float nan = std::numeric_limits<float>::quiet_NaN();
  auto set = [&](int x, int y, std::array<float, 3> rgb, float coc) {
    test_images::Set(image, uint32_t(x), uint32_t(y), rgb, coc);
  };
  set(1, 1, {5.0f, 0.0f, 0.0f}, 10.0f);  // takes the -4.0 at (2, 2)
  set(2, 2, {0.0f, 0.0f, 0.0f}, -4.0f);
  set(5, 1, {0.0f, 3.0f, 0.0f}, 3.0f);  // bright in green; its 2.0 neighbour is only 1 smaller
  set(6, 1, {0.0f, 0.0f, 0.0f}, 2.0f);
  set(4, 3, {1.0f, 1.0f, 1.0f}, 10.0f);  // not above 1: keeps its coc by its 2.5 neighbour
  set(4, 4, {0.0f, 0.0f, 0.0f}, 2.5f);
  set(0, 4, {0.0f, 0.0f, 9.0f}, 8.0f);  // a corner, with a NaN beside it and 6.5 above
  set(1, 4, {0.0f, 0.0f, 0.0f}, nan);
  set(0, 3, {0.0f, 0.0f, 0.0f}, 6.5f);
  const Occlusion occlusion = FrameOcclusion(image, 12);
  std::vector<float> expected = image.coc;
  expected[1 * 7 + 1] = -4.0f;
  expected[4 * 7 + 0] = 6.5f;
  for (size_t i = 0; i < expected.size(); ++i) {
    if (std::isnan(expected[i])) {
      EXPECT_TRUE(std::isnan(occlusion.coc[i])) << i;
      continue;
    }
    EXPECT_EQ(occlusion.coc[i], expected[i]) << "pixel " << i % 7 << ", " << i / 7;
  }
}

// The cut a sweep gives a pixel, in doubles: from the last near pixel t
// before it t r / (r + |coc|), for a far pixel also from the last focus pixel
// t r / (r - coc) where that is positive; none for near pixels and radii below
// 1. Every coc counts at most maxRadius, the blockers' as the pixel's own.
double SweepCut(const std::vector<float>& line, size_t at, double maxRadius) {
  const auto radius = [&](float coc) {
    return std::isnan(coc) ? 0.0 : std::min(double(std::fabs(coc)), maxRadius);
  };
  const float coc = line[at];
  const double r = radius(coc);
  if (coc <= -1.0f || r < 1.0) return kNoCut;
  double cut = kNoCut;
  for (size_t i = at; i-- > 0;)
    if (line[i] <= -1.0f) {
      cut = double(at - i) * r / (r + radius(line[i]));
      break;
    }
  if (!(coc > -1.0f && coc < 3.0f))
    for (size_t i = at; i-- > 0;)
      if (line[i] > -1.0f && line[i] < 3.0f) {
        const double focus = std::min(double(line[i]), maxRadius);
        if (r > focus) cut = std::min(cut, double(at - i) * r / (r - focus));
        break;
      }
  return cut;
}

class SweepTest : public testing::TestWithParam<uint32_t> {};

// At radius 10 near blockers beyond the radius; at 2 focus blockers too, in
// front of far pixels that the radius makes no wider than them.
TEST_P(SweepTest, EachSweepCutsByTheLastNearAndFocusPixelsItPassed) {
  reference::Image image = test_images::Random(23, 17, 12.0f, 9);
  for (auto& c : image.color) c = {0.5f, 0.5f, 0.5f, 1.0f};  // no light edges
  image.coc[40] = std::numeric_limits<float>::quiet_NaN();
  const uint32_t maxRadius = GetParam();
  const Occlusion occlusion = FrameOcclusion(image, maxRadius);
  const int w = int(image.width), h = int(image.height);
  int checked = 0, cut = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Each of the four sweeps as a line from where it starts to the pixel.
      std::vector<float> fromLeft, fromRight, fromTop, fromBottom;
      for (int i = 0; i <= x; ++i) fromLeft.push_back(image.coc[size_t(y) * w + i]);
      for (int i = w - 1; i >= x; --i) fromRight.push_back(image.coc[size_t(y) * w + i]);
      for (int j = 0; j <= y; ++j) fromTop.push_back(image.coc[size_t(j) * w + x]);
      for (int j = h - 1; j >= y; --j) fromBottom.push_back(image.coc[size_t(j) * w + x]);
      const double expected[4] = {SweepCut(fromRight, fromRight.size() - 1, maxRadius),
                                  SweepCut(fromLeft, fromLeft.size() - 1, maxRadius),
                                  SweepCut(fromBottom, fromBottom.size() - 1, maxRadius),
                                  SweepCut(fromTop, fromTop.size() - 1, maxRadius)};
      const Cuts& actual = occlusion.cuts[size_t(y) * w + x];
      for (int side = 0; side < 4; ++side) {
        ++checked;
        if (expected[side] == kNoCut) {
          EXPECT_EQ(actual[side], kNoCut) << x << ", " << y << " side " << side;
          continue;
        }
        ++cut;
        EXPECT_NEAR(actual[side], expected[side], 1e-5 * expected[side])
            << x << ", " << y << " side " << side;
      }
    }
  EXPECT_GT(cut, checked / 4) << "the frame has blockers on many sides";
}

INSTANTIATE_TEST_SUITE_P(Radii, SweepTest, testing::Values(10u, 2u),
                         [](const testing::TestParamInfo<uint32_t>& param) {
                           return "Radius" + std::to_string(param.param);
                         });

class UniformFrameTest
    : public testing::TestWithParam<std::tuple<kit::Footprint, ORBIQ::LUMISK_PRECISION>> {};

// Every footprint weighs its pixels by nothing below zero, cut or not, so a
// frame of one colour blurs to that colour and any frame stays within its
// darkest and brightest colours, whatever its coc: near, in focus, far, past
// the radius, and focus pixels wider than a small radius in front of far
// ones. On the Vulkan path and on the CPU engine.
TEST_P(UniformFrameTest, StaysWithinItsColoursAtSmallRadiiOnBothEngines) {
  const auto [footprint, precision] = GetParam();
  reference::Image image = test_images::Black(29, 19);
  // Focus pixels of up to 3 in front of far ones, near ones far past the radius.
  const float cocs[] = {2.5f, 2.9f, 1.5f, 4.0f, 7.0f, 3.0f, -200.0f, -1.5f, 0.5f};
  std::mt19937 random(5);
  for (float& coc : image.coc) coc = cocs[random() % std::size(cocs)];
  // Below, far pixels just behind stripes of focus ones, across and down.
  for (uint32_t y = image.height / 2; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      image.coc[y * image.width + x] = (x % 4 == 0 || y % 5 == 0) ? 2.9f : 6.0f;
  const ORBIQ::LUMISK_OPTIONS options = Occluded(footprint, precision);
  std::uniform_real_distribution<float> shade(0.25f, 0.75f);
  for (const bool uniform : {true, false}) {
    for (auto& c : image.color) {
      const float grey = uniform ? 0.5f : shade(random);
      c = {grey, grey, grey, 1.0f};
    }
    const float darkest = uniform ? 0.5f : 0.25f, brightest = uniform ? 0.5f : 0.75f;
    for (uint32_t maxRadius = 0; maxRadius <= 3; ++maxRadius) {
      const reference::Settings settings{maxRadius,
                                         precision == ORBIQ::LUMISK_PRECISION_64 ? 40 : 24};
      gpu::Frame frame;
      frame.Load(image, settings, precision);
      ASSERT_EQ(frame.Render(footprint, options.encoding, options.fields, options.occlusion),
                ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      const std::vector<gpu::Rgba> outputs[] = {frame.ReadOutput(),
                                                cpu_test::CpuBlur(image, settings, options, 0)};
      for (const std::vector<gpu::Rgba>& output : outputs) {
        SCOPED_TRACE(testing::Message()
                     << (&output == outputs ? "vulkan" : "cpu") << ", "
                     << (uniform ? "uniform" : "varied") << ", radius " << maxRadius);
        ASSERT_EQ(output.size(), image.color.size());
        size_t outside = 0;
        float worst = darkest;
        for (const gpu::Rgba& pixel : output)
          for (int c = 0; c < 3; ++c)
            if (!(pixel[c] >= darkest - 2e-4f && pixel[c] <= brightest + 2e-4f)) {
              ++outside;
              worst = pixel[c];
            }
        EXPECT_EQ(outside, 0u) << "for example " << worst;
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Footprints, UniformFrameTest,
                         testing::Combine(testing::ValuesIn(kit::AllFootprints()),
                                          testing::Values(ORBIQ::LUMISK_PRECISION_32,
                                                          ORBIQ::LUMISK_PRECISION_64)),
                         [](const testing::TestParamInfo<UniformFrameTest::ParamType>& param) {
                           return std::string(kit::NameOf(std::get<0>(param.param))) +
                                  (std::get<1>(param.param) == ORBIQ::LUMISK_PRECISION_64 ? "64"
                                                                                          : "32");
                         });

// A far light beside a near wall: its octagon is cut on the wall's side at
// t r / (r + |coc|), the D a lens makes of it, and nowhere else.
TEST(Occlusion, ALightBehindANearEdgeComesOutAsTheD) {
  constexpr uint32_t kWidth = 48, kHeight = 40, kRadius = 16;
  reference::Image image = test_images::Black(kWidth, kHeight);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      image.coc[size_t(y) * kWidth + x] = x < 16 ? -8.0f : 12.0f;
  const uint32_t lightX = 20, lightY = 20;  // 5 pixels from the wall's last column
  test_images::Set(image, lightX, lightY, {8.0f, 0.0f, 0.0f}, 12.0f);
  const reference::Settings settings{kRadius, 40};
  gpu::Frame frame;
  frame.Load(image, settings, ORBIQ::LUMISK_PRECISION_64);
  ASSERT_EQ(frame.Render(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_ENCODING_LINEAR,
                         ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<gpu::Sums64> grid = frame.ReadAccumulation64(ORBIQ::kGridA);

  const int padding = int(kRadius) + 2, width = int(kWidth) + 2 * padding;
  std::vector<int64_t> expected(size_t(width) * (int(kHeight) + 2 * padding), 0);
  const float cut = 5.0f * 12.0f / (12.0f + 8.0f);  // 3: the left of an octagon of half-width 11
  AddCutFootprint(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, int(lightX), int(lightY), 12.0f, 8.0f,
                  {kNoCut, cut, kNoCut, kNoCut}, kRadius,
                  ORBIQ::ScaleFactor(settings.scaleExponent, ORBIQ::LUMISK_PRECISION_64), width,
                  expected);
  ASSERT_EQ(grid.size(), expected.size());
  int64_t left = 0, right = 0;
  for (size_t cell = 0; cell < grid.size(); ++cell) {
    ASSERT_EQ(grid[cell][0], expected[cell]) << cell % width << ", " << cell / width;
    (int(cell % width) < padding + int(lightX) ? left : right) += grid[cell][0] != 0;
  }
  EXPECT_EQ(left, 3 * 23) << "three columns left of the light's, each the octagon's full height";
  EXPECT_GT(right, 3 * left) << "twelve columns on the other side, less the corners";
}

class NothingToOccludeTest : public testing::TestWithParam<kit::Footprint> {};

// Without near and in-focus pixels nothing is cut, and with no light no coc
// changes: the frame is the frame without occlusion.
TEST_P(NothingToOccludeTest, IsTheFrameWithoutOcclusion) {
  reference::Image image = test_images::Random(31, 22, 12.0f, 4);
  for (auto& c : image.color) c = {c[0] / 4.0f, c[1] / 4.0f, c[2] / 4.0f, 1.0f};
  for (float& coc : image.coc) coc = 3.0f + std::fabs(coc);
  std::vector<gpu::Rgba> outputs[2];
  for (ORBIQ::LUMISK_OCCLUSION occlusion :
       {ORBIQ::LUMISK_OCCLUSION_OFF, ORBIQ::LUMISK_OCCLUSION_ON}) {
    gpu::Frame frame;
    frame.Load(image, {10, 24}, ORBIQ::LUMISK_PRECISION_64);
    ASSERT_EQ(frame.Render(GetParam(), ORBIQ::LUMISK_ENCODING_LINEAR,
                           ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, occlusion),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    outputs[occlusion] = frame.ReadOutput();
  }
  ASSERT_EQ(outputs[0].size(), outputs[1].size());
  EXPECT_EQ(
      std::memcmp(outputs[0].data(), outputs[1].data(), outputs[0].size() * sizeof(gpu::Rgba)), 0);
}

INSTANTIATE_TEST_SUITE_P(Footprints, NothingToOccludeTest, testing::ValuesIn(kit::AllFootprints()),
                         [](const testing::TestParamInfo<kit::Footprint>& param) {
                           return std::string(kit::NameOf(param.param));
                         });

}  // namespace
