// lumisk blur at either precision: the scale the tool picks neither
// overflows nor wastes the precision, measured against the exact blur.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "exact_blur.h"
#include "footprints.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

using tool_test::Scene;

// Writes in.exr and coc.exr in float, so that the tool reads back exactly these values.
void WriteScene(const ScratchFolder& folder, const Scene& scene) {
  ASSERT_TRUE(tool_test::WriteScene(folder.Path("in.exr"), folder.Path("coc.exr"), scene));
}

struct Blurred {
  int exponent = -1;       // as --stats reports it
  std::vector<float> rgb;  // out.exr
};

// Runs lumisk blur on in.exr and coc.exr with the extra words, into out.exr.
Blurred Blur(const ScratchFolder& folder, std::vector<std::string> words) {
  std::vector<std::string> arguments = {"blur",    "in.exr", "--coc",  "coc.exr",
                                        "--stats", "-o",     "out.exr"};
  arguments.insert(arguments.end(), words.begin(), words.end());
  const auto run = RunTool(arguments, folder.Path(""));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  Blurred blurred;
  const size_t at = run.out.find("scale exponent ");
  if (at != std::string::npos) blurred.exponent = std::stoi(run.out.substr(at + 15));
  blurred.rgb = tool_test::ReadFile(folder.Path("out.exr")).values;
  return blurred;
}

struct WorstCase {
  kit::Footprint footprint;
  const char* precision;
  float peak;
  int maxRadius;
  bool oneMoreOverflows;  // the block footprint merges pixels and stays below its bound
};

// Every pixel at the peak and every coc at maxRadius: the centre pixel's sums
// reach what the bound allows for, and every output pixel is the peak, as
// the fixed point rounds it: round(peak f) / round(f), f = 2^e / R^4 or
// 2^e / (2c + 1) in single precision, as the kernels form it.
TEST(BlurPrecision, TheChosenScaleHoldsTheWorstInputForItsBound) {
  const WorstCase cases[] = {
      {ORBIQ::LUMISK_FOOTPRINT_TENT, "32", 40.0f, 9, true},
      {ORBIQ::LUMISK_FOOTPRINT_BOX, "32", 40.0f, 9, true},
      {ORBIQ::LUMISK_FOOTPRINT_BLOCK, "32", 40.0f, 9, false},
      {ORBIQ::LUMISK_FOOTPRINT_TENT, "32", 3.0f, 64, true},
      {ORBIQ::LUMISK_FOOTPRINT_TENT, "64", 40.0f, 9, true},
      {ORBIQ::LUMISK_FOOTPRINT_BOX, "64", 40.0f, 9, true},
      {ORBIQ::LUMISK_FOOTPRINT_BLOCK, "64", 40.0f, 9, false},
      {ORBIQ::LUMISK_FOOTPRINT_TENT, "64", 1e6f, 64, true},
      {ORBIQ::LUMISK_FOOTPRINT_BOX, "64", 1e6f, 64, true},
  };
  for (const WorstCase& c : cases) {
    SCOPED_TRACE(testing::Message() << kit::NameOf(c.footprint) << " at " << c.precision
                                    << " bits, peak " << c.peak << ", radius " << c.maxRadius);
    ScratchFolder folder;
    Scene scene;
    scene.width = scene.height = 2 * c.maxRadius + 1;
    scene.rgb.assign(size_t(scene.width) * scene.height * 3, c.peak);
    scene.coc.assign(size_t(scene.width) * scene.height, c.maxRadius + 0.5f);
    WriteScene(folder, scene);
    const std::vector<std::string> settings = {"--variant", kit::NameOf(c.footprint), "--precision",
                                               c.precision};
    const Blurred chosen = Blur(folder, settings);
    ASSERT_GE(chosen.exponent, 0);
    ASSERT_EQ(chosen.rgb.size(), scene.rgb.size());

    auto expected = [&](int exponent) {
      const float R = float(c.maxRadius + 1);
      const float f = c.footprint == ORBIQ::LUMISK_FOOTPRINT_BOX
                          ? std::ldexp(1.0f, exponent) / float(2 * c.maxRadius + 1)
                          : std::ldexp(1.0f, exponent) / (R * R * R * R);
      return double(std::nearbyint(c.peak * f)) / double(std::nearbyint(f));
    };
    auto allNear = [&](const std::vector<float>& rgb, double value) {
      return !rgb.empty() && std::all_of(rgb.begin(), rgb.end(), [&](float v) {
        return std::isfinite(v) && std::fabs(v - value) <= value * 1e-5;
      });
    };
    EXPECT_TRUE(allNear(chosen.rgb, expected(chosen.exponent)))
        << "exponent " << chosen.exponent << ": " << chosen.rgb[scene.rgb.size() / 2];
    if (!c.oneMoreOverflows) continue;
    // The bound is tight here: one more and the centre's sums leave the precision.
    std::vector<std::string> above = settings;
    above.insert(above.end(), {"--scale-exponent", std::to_string(chosen.exponent + 1)});
    const Blurred overflowed = Blur(folder, above);
    EXPECT_FALSE(allNear(overflowed.rgb, expected(chosen.exponent + 1)));
  }
}

// A dim, smooth background with emitters up to 1e6, blurred by radii 0 to 12
// that vary across the frame.
Scene HdrScene() {
  Scene scene;
  scene.width = 64;
  scene.height = 40;
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      const float base = 0.1f + 0.9f * float(x + y) / float(scene.width + scene.height);
      scene.rgb.insert(scene.rgb.end(), {base, 0.5f * base, 1.0f - 0.5f * base});
      scene.coc.push_back(std::fabs(float(x) - 31.5f) / 2.6f);
    }
  const struct {
    int x, y;
    float value;
  } emitters[] = {{5, 5, 1e6f}, {40, 12, 1e6f}, {20, 30, 2.5e5f}, {58, 33, 1e3f}, {31, 20, 1e6f}};
  for (const auto& e : emitters) {
    const size_t i = size_t(e.y) * scene.width + e.x;
    scene.rgb[3 * i] = e.value;
    scene.rgb[3 * i + 1] = e.value * 0.7f;
  }
  return scene;
}

TEST(BlurPrecision, HdrEmittersUpToAMillionStayCloseToTheExactBlurAtSixtyFourBits) {
  const Scene scene = HdrScene();
  for (kit::Footprint footprint : kit::AllFootprints()) {
    SCOPED_TRACE(kit::NameOf(footprint));
    ScratchFolder folder;
    WriteScene(folder, scene);
    const Blurred blurred = Blur(folder, {"--variant", kit::NameOf(footprint)});
    ASSERT_EQ(blurred.rgb.size(), scene.rgb.size());
    const auto exact =
        tool_test::ExactBlur(scene.rgb, scene.coc, scene.width, scene.height, footprint, 12);
    double worst = 0.0;
    for (size_t i = 0; i < exact.size(); ++i)
      for (int k = 0; k < 3; ++k)
        worst = std::max(worst, std::fabs(blurred.rgb[3 * i + k] - exact[i][k]) / exact[i][k]);
    // Single-precision values and resolve: a few parts in 10^7 of each mean.
    EXPECT_LT(worst, 2e-6) << "exponent " << blurred.exponent;
    std::cout << "[ HDR    ] " << kit::NameOf(footprint) << ": scale exponent " << blurred.exponent
              << ", largest relative error " << worst << '\n';
  }
}

// A smooth 72 x 72 image peaking at 64: a bump in red, ramps in green and blue.
Scene SmoothScene(float radius) {
  Scene scene;
  scene.width = scene.height = 72;
  for (int y = 0; y < 72; ++y)
    for (int x = 0; x < 72; ++x) {
      const float d2 = float((x - 36) * (x - 36) + (y - 30) * (y - 30));
      scene.rgb.insert(scene.rgb.end(),
                       {64.0f * std::exp(-d2 / (2.0f * 18.0f * 18.0f)),
                        64.0f * float(x + y) / 142.0f, 32.0f + 31.0f * std::sin(float(x) / 11.0f)});
      scene.coc.push_back(radius + 0.5f);
    }
  return scene;
}

TEST(BlurPrecision, TheChosenScaleAtSixtyFourBitsKeeps45DecibelsAtEveryRadius) {
  const struct {
    kit::Footprint footprint;
    std::vector<int> radii;
  } cases[] = {{ORBIQ::LUMISK_FOOTPRINT_TENT, {0, 1, 16, 32, 64}},
               {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, {1, 16, 64}}};
  for (const auto& c : cases)
    for (int radius : c.radii) {
      SCOPED_TRACE(testing::Message() << kit::NameOf(c.footprint) << " radius " << radius);
      ScratchFolder folder;
      const Scene scene = SmoothScene(float(radius));
      WriteScene(folder, scene);
      const auto exact =
          tool_test::ExactBlur(scene.rgb, scene.coc, scene.width, scene.height, c.footprint, 64);
      double psnr[2] = {};
      int exponents[2] = {};
      const char* precisions[2] = {"32", "64"};
      for (int p = 0; p < 2; ++p) {
        const Blurred blurred =
            Blur(folder, {"--variant", kit::NameOf(c.footprint), "--precision", precisions[p],
                          "--max-radius", "64", "--encoding", "linear"});
        ASSERT_EQ(blurred.rgb.size(), scene.rgb.size());
        psnr[p] = tool_test::Psnr(exact, blurred.rgb, 64.0);
        exponents[p] = blurred.exponent;
      }
      std::cout << "[ PSNR   ] " << kit::NameOf(c.footprint) << " radius " << radius << ": 64-bit "
                << psnr[1] << " dB (exponent " << exponents[1] << "), 32-bit " << psnr[0]
                << " dB (exponent " << exponents[0] << ")\n";
      EXPECT_GE(psnr[1], 45.0);
      EXPECT_GE(psnr[1], psnr[0]);  // the wider sums never lose to the narrower
    }
}

}  // namespace
