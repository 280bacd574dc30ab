// The CPU engine against the Vulkan path: the same frame through both, for
// every footprint, precision, field setting, encoding and a range of thread
// counts, on frames that reach the grids' edges, with odd sizes, NaN, infinite
// and huge circles of confusion and bright colours. Linear output must agree
// bit for bit, gamma within a relative 1e-6. Small radii meet circles of
// confusion far past them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "cpu_blur.h"
#include "cpu_engine.h"
#include "cpu_threads.h"
#include "footprint.h"
#include "gpu_frame.h"
#include "lumisk_cpu.h"
#include "options.h"
#include "test_images.h"

namespace {

using Rgba = kit::Rgba;

// An odd-sized frame whose footprints reach past every side: bright and
// negative colours, coc of both signs up past the radius, and the values a
// coc must survive: NaN, infinities, 1e30, -0.
reference::Image HardFrame(uint32_t width, uint32_t height, uint32_t maxRadius, uint32_t seed) {
  reference::Image image = test_images::Random(width, height, float(maxRadius) + 3.0f, seed);
  std::mt19937 random(seed + 1);
  std::uniform_int_distribution<uint32_t> pixel(0, width * height - 1);
  const float inf = std::numeric_limits<float>::infinity();
  const float specials[] = {std::nanf(""), inf, -inf, 1e30f, -1e30f, -0.0f, -1.0f, 2.0f};
  for (float coc : specials)
    for (int i = 0; i < 3; ++i) image.coc[pixel(random)] = coc;
  for (int i = 0; i < 6; ++i) image.color[pixel(random)] = {900.0f, 0.5f, 3000.0f, 1.0f};
  image.color[pixel(random)] = {-50.0f, 7.0f, 0.0f, 1.0f};
  // The corners blurred to the full radius, so that footprints leave the image.
  for (uint32_t y : {0u, height - 1})
    for (uint32_t x : {0u, width - 1}) image.coc[size_t(y) * width + x] = float(maxRadius);
  return image;
}

// A near wall wider than the fill reaches, in front of a far background: its
// pixels have no far field behind them at all.
reference::Image NearWall(uint32_t width, uint32_t height, uint32_t maxRadius) {
  reference::Image image = test_images::Random(width, height, float(maxRadius), 5);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      image.coc[size_t(y) * width + x] = x < width / 2 ? -1.5f - float(x % 3) : float(y % 7);
  return image;
}

// Circles of confusion past a small radius: focus pixels wider than it in
// front of far ones, and near ones far beyond it, which occlusion clamps.
reference::Image PastTheRadius(uint32_t width, uint32_t height, uint32_t seed) {
  reference::Image image = test_images::Random(width, height, 1.0f, seed);
  const float cocs[] = {2.5f, 2.9f, 0.5f, 4.0f, 9.0f, -1.5f, -200.0f, -70.0f};
  std::mt19937 random(seed);
  for (float& coc : image.coc) coc = cocs[random() % std::size(cocs)];
  return image;
}

// Alpha between -0.25 and 1.25 everywhere, for the frames that blur it; the
// hard frame's also NaN and infinite at a few pixels.
reference::Image WithAlpha(reference::Image image, uint32_t seed, bool hard) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> alpha(-0.25f, 1.25f);
  for (auto& c : image.color) c[3] = alpha(random);
  if (hard)
    for (size_t i = 0; i < image.color.size(); i += 13)
      image.color[i][3] = i % 2 ? std::nanf("") : std::numeric_limits<float>::infinity();
  return image;
}

struct FrameCase {
  const char* name;
  reference::Image image;
  uint32_t maxRadius;
};

const std::vector<FrameCase>& Frames() {
  static const std::vector<FrameCase> frames = {
      {"odd-sized", WithAlpha(HardFrame(37, 23, 9, 11), 1, true), 9},
      {"near wall", WithAlpha(NearWall(40, 9, 3), 2, false), 3},
      {"tall", WithAlpha(HardFrame(5, 61, 6, 3), 3, true), 6},
      {"one pixel", WithAlpha(HardFrame(1, 1, 2, 7), 4, false), 2},
      {"past radius 1", WithAlpha(PastTheRadius(19, 14, 8), 5, false), 1},
      {"past radius 2", WithAlpha(PastTheRadius(23, 11, 9), 6, false), 2},
  };
  return frames;
}

std::vector<Rgba> GpuBlur(const reference::Image& image, const reference::Settings& settings,
                          const ORBIQ::LUMISK_OPTIONS& options) {
  gpu::Frame frame;
  frame.Load(image, settings, options.precision, options.alpha);
  EXPECT_EQ(frame.Render(options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadOutput();
}

bool SameBits(float a, float b) {
  if (std::isnan(a) && std::isnan(b)) return true;
  return std::memcmp(&a, &b, sizeof a) == 0;
}

bool Close(float cpu, float gpu) {
  if (SameBits(cpu, gpu)) return true;
  return std::fabs(cpu - gpu) <= 1e-6f * std::fabs(gpu);
}

// The number of channels that differ, and the first, for a message.
std::string Differences(const std::vector<Rgba>& cpu, const std::vector<Rgba>& gpu, bool linear,
                        uint32_t width) {
  if (cpu.size() != gpu.size()) return "sizes differ";
  int count = 0;
  std::string first;
  for (size_t i = 0; i < cpu.size(); ++i)
    for (int c = 0; c < 4; ++c) {
      const bool same = linear ? SameBits(cpu[i][c], gpu[i][c]) : Close(cpu[i][c], gpu[i][c]);
      if (same) continue;
      if (count++ == 0)
        first = " first at (" + std::to_string(i % width) + ", " + std::to_string(i / width) +
                ") channel " + std::to_string(c) + ": cpu " + std::to_string(cpu[i][c]) + ", gpu " +
                std::to_string(gpu[i][c]);
    }
  return count ? std::to_string(count) + " channels differ;" + first : "";
}

// One field, near and far fields, and near and far fields with occlusion.
enum class Fields { kSingle, kNearAndFar, kOccluded };

using Setting = std::tuple<kit::Footprint, ORBIQ::LUMISK_PRECISION, Fields, ORBIQ::LUMISK_ALPHA>;

std::string SettingName(const testing::TestParamInfo<Setting>& info) {
  const auto& [footprint, precision, fields, alpha] = info.param;
  return std::string(kit::NameOf(footprint)) +
         (precision == ORBIQ::LUMISK_PRECISION_64 ? "64" : "32") +
         (fields == Fields::kNearAndFar ? "InFields"
          : fields == Fields::kOccluded ? "Occluded"
                                        : "") +
         (alpha == ORBIQ::LUMISK_ALPHA_ON ? "WithAlpha" : "");
}

ORBIQ::LUMISK_OPTIONS OptionsOf(const Setting& setting, ORBIQ::LUMISK_ENCODING encoding) {
  const auto& [footprint, precision, fields, alpha] = setting;
  return kit::OptionsFor(
      footprint, precision, encoding,
      fields == Fields::kSingle ? ORBIQ::LUMISK_FIELDS_SINGLE : ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
      fields == Fields::kOccluded ? ORBIQ::LUMISK_OCCLUSION_ON : ORBIQ::LUMISK_OCCLUSION_OFF,
      alpha);
}

class CpuEngineTest : public testing::TestWithParam<Setting> {};

int32_t ExponentFor(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? 40 : 14;
}

TEST_P(CpuEngineTest, AgreesWithTheVulkanPathOnEveryThreadCount) {
  const ORBIQ::LUMISK_PRECISION precision = std::get<1>(GetParam());
  for (const FrameCase& frame : Frames()) {
    const reference::Settings settings{frame.maxRadius, ExponentFor(precision)};
    for (ORBIQ::LUMISK_ENCODING encoding :
         {ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_ENCODING_GAMMA}) {
      const ORBIQ::LUMISK_OPTIONS options = OptionsOf(GetParam(), encoding);
      const std::vector<Rgba> gpu = GpuBlur(frame.image, settings, options);
      const bool linear = encoding == ORBIQ::LUMISK_ENCODING_LINEAR;
      for (uint32_t threads : {1u, 2u, 7u, 0u}) {
        const std::vector<Rgba> cpu = cpu_test::CpuBlur(frame.image, settings, options, threads);
        EXPECT_EQ(Differences(cpu, gpu, linear, frame.image.width), "")
            << frame.name << ", " << (linear ? "linear" : "gamma") << " on " << threads
            << " threads";
      }
    }
  }
}

// Plans of every kind: steps of a row or a few, which wrap the ring of rows
// many times; tiles with cells of their own, overlapping, on a frame wide
// enough for many, and where the cells may take next to nothing, tiles
// spreading into one ring in two phases or each into columns of it that it
// owns; lines of a step carried into the next, and deltas above the kept
// rows folded.
TEST_P(CpuEngineTest, AgreesWithTheVulkanPathWhateverThePlan) {
  const auto& [footprint, precision, fields, alpha] = GetParam();
  struct PlanCase {
    const char* name;
    reference::Image image;
    uint32_t maxRadius;
    ORBIQ::cpu::EngineLimits limits;
  };
  static const std::vector<PlanCase> cases = {
      {"odd-sized, a row a step, one tile",
       WithAlpha(HardFrame(37, 23, 9, 11), 1, true),
       9,
       {1, 1}},
      {"wide, tiles of their own or shared",
       WithAlpha(HardFrame(230, 17, 5, 13), 7, true),
       5,
       {ORBIQ::cpu::kCellBytes, 3}},
      {"wide, a ring shared as the cells may take nothing",
       WithAlpha(HardFrame(230, 17, 5, 13), 7, true),
       5,
       {1, 2}},
      {"tall, two rows a step",
       WithAlpha(HardFrame(5, 61, 6, 3), 3, true),
       6,
       {ORBIQ::cpu::kCellBytes, 2}},
  };
  const ORBIQ::LUMISK_OPTIONS options = OptionsOf(GetParam(), ORBIQ::LUMISK_ENCODING_LINEAR);
  ORBIQ::FrameRequest request;
  ASSERT_EQ(ORBIQ::ReadOptions(options, request), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  for (const PlanCase& frame : cases) {
    const reference::Settings settings{frame.maxRadius, ExponentFor(precision)};
    const std::vector<Rgba> gpu = GpuBlur(frame.image, settings, options);
    const int width = int(frame.image.width), height = int(frame.image.height);
    for (int threads : {1, 3, 7}) {
      ORBIQ::cpu::Engine engine(threads, frame.limits);
      std::vector<Rgba> cpu(frame.image.color.size());
      ORBIQ::cpu::Frame cpuFrame;
      cpuFrame.image = {width,
                        height,
                        frame.image.color.data()->data(),
                        width * sizeof(Rgba),
                        frame.image.coc.data(),
                        width * sizeof(float)};
      cpuFrame.output = cpu.data()->data();
      cpuFrame.outputRowBytes = width * sizeof(Rgba);
      cpuFrame.maxRadius = int(settings.maxRadius);
      cpuFrame.scaleExponent = settings.scaleExponent;
      engine.Render(cpuFrame, request);
      EXPECT_EQ(Differences(cpu, gpu, true, frame.image.width), "")
          << frame.name << " on " << threads << " threads";
    }
  }
}

// Each count of blades at rotations that leave edges flat, upright or at
// neither, on a whole frame and on one that starts at another row of the
// image, in one field and occluded, on one thread and several.
class CpuEnginePolygonTest : public testing::TestWithParam<uint32_t> {};

TEST_P(CpuEnginePolygonTest, AgreesWithTheVulkanPath) {
  const uint32_t blades = GetParam();
  const reference::Image image = WithAlpha(HardFrame(41, 29, 7, 5), 3, true);
  const reference::Settings settings{7, ExponentFor(ORBIQ::LUMISK_PRECISION_32)};
  for (float rotation : {0.0f, 13.0f, 22.5f, 217.3f})
    for (uint32_t imageRow : {0u, 1001u})
      for (const Fields fields : {Fields::kSingle, Fields::kOccluded}) {
        ORBIQ::LUMISK_OPTIONS options =
            OptionsOf({ORBIQ::LUMISK_FOOTPRINT_POLYGON, ORBIQ::LUMISK_PRECISION_32, fields,
                       ORBIQ::LUMISK_ALPHA_ON},
                      ORBIQ::LUMISK_ENCODING_LINEAR);
        options.blades = blades;
        options.rotation = rotation;
        options.imageRow = imageRow;
        const std::vector<Rgba> gpu = GpuBlur(image, settings, options);
        for (uint32_t threads : {1u, 5u})
          EXPECT_EQ(Differences(cpu_test::CpuBlur(image, settings, options, threads), gpu, true,
                                image.width),
                    "")
              << rotation << " degrees from image row " << imageRow
              << (fields == Fields::kOccluded ? ", occluded" : "") << " on " << threads
              << " threads";
      }
}

INSTANTIATE_TEST_SUITE_P(Blades, CpuEnginePolygonTest, testing::Range(3u, 10u),
                         [](const testing::TestParamInfo<uint32_t>& blades) {
                           return std::to_string(blades.param) + "Blades";
                         });

INSTANTIATE_TEST_SUITE_P(
    Everything, CpuEngineTest,
    testing::Combine(testing::ValuesIn(kit::AllFootprints()),
                     testing::Values(ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64),
                     testing::Values(Fields::kSingle, Fields::kNearAndFar, Fields::kOccluded),
                     testing::Values(ORBIQ::LUMISK_ALPHA_OFF, ORBIQ::LUMISK_ALPHA_ON)),
    SettingName);

}  // namespace
