// lumisk blur's encodings: linear light by default, stored as it is in EXR
// and sRGB-encoded for display files; the library's gamma on request.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

// The sRGB curve from linear light, written out here apart from the tool's.
double EncodeSrgb(double linear) {
  const double v = std::clamp(linear, 0.0, 1.0);
  return v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1.0 / 2.4) - 0.055;
}

// A small frame with colours from 0 to 2, blurred by radii 0 to 3, so that
// the output mixes pixels and some of it lies above what a display file holds.
void WriteInputs(const ScratchFolder& folder, int width, int height) {
  std::vector<float> colour, coc;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      colour.insert(colour.end(), {2.0f * float(x) / float(width - 1), float(y) / float(height),
                                   0.05f + 0.1f * float((x + y) % 3)});
      coc.push_back(float((x * y) % 4) + 0.5f);
    }
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), width, height, 3, TypeDesc::FLOAT, colour));
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("coc.exr"), width, height, 1, TypeDesc::FLOAT, coc));
}

std::vector<float> Blur(const ScratchFolder& folder, const std::string& output,
                        std::vector<std::string> more = {}) {
  std::vector<std::string> words = {"blur", "in.exr", "--coc", "coc.exr", "-o", output};
  words.insert(words.end(), more.begin(), more.end());
  const auto run = RunTool(words, folder.Path(""));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  return tool_test::ReadFile(folder.Path(output)).values;
}

TEST(BlurEncoding, GammaOutputIsTheLinearOutputToThePowerOneOver2Point2) {
  ScratchFolder folder;
  WriteInputs(folder, 12, 9);
  for (const char* precision : {"32", "64"}) {
    SCOPED_TRACE(precision);
    const auto linear = Blur(folder, "linear.exr", {"--precision", precision});
    const auto gamma = Blur(folder, "gamma.exr", {"--precision", precision, "--encoding", "gamma"});
    ASSERT_EQ(linear.size(), 12u * 9u * 3u);
    ASSERT_EQ(gamma.size(), linear.size());
    EXPECT_GT(*std::max_element(linear.begin(), linear.end()), 1.2f);  // EXR keeps it unclamped
    for (size_t i = 0; i < linear.size(); ++i)
      EXPECT_NEAR(gamma[i], std::pow(linear[i], 1.0f / 2.2f), 2e-5f * std::max(1.0f, gamma[i]))
          << "value " << i;
  }
}

TEST(BlurEncoding, DisplayFilesHoldTheLinearResultClampedAndSrgbEncoded) {
  ScratchFolder folder;
  WriteInputs(folder, 12, 9);
  const auto linear = Blur(folder, "linear.exr");
  ASSERT_EQ(linear.size(), 12u * 9u * 3u);
  const struct {
    const char* name;
    TypeDesc type;
    double tolerance;  // for every value: a step of the integers, rounded either way
    double mean;       // for their mean: JPEG is lossy, most of all at sharp colour edges
  } cases[] = {{"out.png", TypeDesc::UINT8, 1.01 / 255.0, 1.01 / 255.0},
               {"out.tif", TypeDesc::UINT16, 2.01 / 65535.0, 2.01 / 65535.0},
               {"out.jpg", TypeDesc::UINT8, 0.1, 0.02},
               {"out.JPEG", TypeDesc::UINT8, 0.1, 0.02}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto stored = Blur(folder, c.name);
    const auto spec = tool_test::ReadFile(folder.Path(c.name)).spec;
    EXPECT_EQ(spec.format, c.type);
    EXPECT_EQ(spec.nchannels, 3);
    ASSERT_EQ(stored.size(), linear.size());
    double worst = 0.0, sum = 0.0;
    for (size_t i = 0; i < linear.size(); ++i) {
      const double error = std::fabs(stored[i] - EncodeSrgb(linear[i]));
      worst = std::max(worst, error);
      sum += error;
    }
    EXPECT_LE(worst, c.tolerance);
    EXPECT_LE(sum / double(linear.size()), c.mean);
  }
}

}  // namespace
