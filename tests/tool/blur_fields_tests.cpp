// lumisk blur in near and far fields: on by default when the circle of
// confusion is signed, off when it is not, and --layered to choose.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

constexpr int kWidth = 24, kHeight = 16;

// A red foreground blurred by 5 over the left third, sharp grey stripes beyond
// it; sign sets whether the foreground's coc says it is in front of the focus plane.
void WriteScene(const ScratchFolder& folder, float sign) {
  std::vector<float> rgb, coc;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool front = x < kWidth / 3;
      const float grey = x % 2 ? 0.8f : 0.1f;
      const std::vector<float> colour =
          front ? std::vector<float>{0.9f, 0.1f, 0.1f} : std::vector<float>{grey, grey, grey};
      rgb.insert(rgb.end(), colour.begin(), colour.end());
      coc.push_back(front ? sign * 5.0f : 0.0f);
    }
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), kWidth, kHeight, 3, TypeDesc::FLOAT, rgb));
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("coc.exr"), kWidth, kHeight, 1, TypeDesc::FLOAT, coc));
}

std::vector<float> Blur(const ScratchFolder& folder, std::vector<std::string> options) {
  std::vector<std::string> arguments = {"blur", "in.exr", "--coc", "coc.exr", "-o", "out.exr"};
  arguments.insert(arguments.end(), options.begin(), options.end());
  const auto run = RunTool(arguments, folder.Path(""));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return tool_test::ReadFile(folder.Path("out.exr")).values;
}

TEST(BlurFields, TheDefaultFollowsTheSignOfTheCoc) {
  const struct {
    const char* name;
    float sign;
    const char* sameAs;
  } cases[] = {{"signed", -1.0f, "on"}, {"not signed", 1.0f, "off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchFolder folder;
    WriteScene(folder, c.sign);
    const auto byDefault = Blur(folder, {});
    ASSERT_FALSE(byDefault.empty());
    EXPECT_EQ(byDefault, Blur(folder, {"--layered", c.sameAs}));
  }
}

TEST(BlurFields, NearAndFarFieldsSpreadTheForegroundOverTheSharpBackground) {
  ScratchFolder folder;
  WriteScene(folder, -1.0f);
  const auto one = Blur(folder, {"--layered", "off"});
  const auto two = Blur(folder, {"--layered", "on"});
  ASSERT_EQ(one.size(), two.size());
  ASSERT_FALSE(one.empty());
  // Just right of the silhouette, in the sharp background, the foreground's
  // red weighs more in near and far fields than where the sharp pixels outweigh it.
  const int y = kHeight / 2;
  for (int x = kWidth / 3; x < kWidth / 3 + 3; ++x) {
    const size_t red = (size_t(y) * kWidth + x) * 3, green = red + 1;
    EXPECT_GT(two[red] - two[green], one[red] - one[green]) << "x " << x;
  }
  // Far from it both agree: the sharp stripes stay as they are.
  const size_t far = (size_t(y) * kWidth + kWidth - 1) * 3;
  EXPECT_FLOAT_EQ(one[far], two[far]);
}

TEST(BlurFields, StatsGiveTheShareOfTheNearField) {
  ScratchFolder folder;
  WriteScene(folder, -1.0f);
  const auto run =
      RunTool({"blur", "in.exr", "--coc", "coc.exr", "-o", "out.exr", "--stats"}, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The left third: 8 columns of 24.
  EXPECT_NE(run.out.find("near field: 33.3333% of pixels"), std::string::npos) << run.out;
}

// A near wall over the left third and a light on the far wall 4 pixels
// beyond its edge; far pixels elsewhere, dim.
void WriteLightBehindAnEdge(const ScratchFolder& folder) {
  std::vector<float> rgb, coc;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool light = x == kWidth / 3 + 3 && y == kHeight / 2;
      const bool wall = x < kWidth / 3;
      rgb.insert(rgb.end(), {light ? 30.0f : 0.2f, light ? 30.0f : 0.3f, wall ? 0.6f : 0.1f});
      coc.push_back(wall ? -6.0f : 7.0f);
    }
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), kWidth, kHeight, 3, TypeDesc::FLOAT, rgb));
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("coc.exr"), kWidth, kHeight, 1, TypeDesc::FLOAT, coc));
}

// On by default in near and far fields; off keeps the light's whole octagon,
// which spreads its energy over the wall's silhouette.
TEST(BlurFields, OcclusionIsOnWhereverTheFieldsAre) {
  ScratchFolder folder;
  WriteLightBehindAnEdge(folder);
  const auto byDefault = Blur(folder, {});
  ASSERT_FALSE(byDefault.empty());
  EXPECT_EQ(byDefault, Blur(folder, {"--occlusion", "on"}));
  const auto off = Blur(folder, {"--occlusion", "off"});
  ASSERT_EQ(off.size(), byDefault.size());
  // The wall's last columns see less of the light with it cut.
  const int y = kHeight / 2, x = kWidth / 3 - 1;
  const size_t red = (size_t(y) * kWidth + x) * 3;
  EXPECT_LT(byDefault[red], off[red]);
  // One field has no depth edges to occlude at.
  EXPECT_EQ(Blur(folder, {"--layered", "off", "--occlusion", "on"}),
            Blur(folder, {"--layered", "off", "--occlusion", "off"}));
}

TEST(BlurFields, StatsGiveTheShareOfPixelsCutAndVerboseSaysSo) {
  ScratchFolder folder;
  WriteLightBehindAnEdge(folder);
  const auto run =
      RunTool({"blur", "in.exr", "--coc", "coc.exr", "-o", "out.exr", "--stats", "--verbose"},
              folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("near and far fields (the coc is signed), with occlusion"),
            std::string::npos)
      << run.out;
  const size_t at = run.out.find("cut by occlusion: ");
  ASSERT_NE(at, std::string::npos) << run.out;
  const double share = std::stod(run.out.substr(at + 18));
  EXPECT_GT(share, 0.0);
  EXPECT_LT(share, 100.0 * 2 / 3) << "no near pixel is cut";
  const auto off = RunTool(
      {"blur", "in.exr", "--coc", "coc.exr", "-o", "out.exr", "--stats", "--occlusion", "off"},
      folder.Path(""));
  EXPECT_EQ(off.out.find("cut by occlusion"), std::string::npos) << off.out;
}

}  // namespace
