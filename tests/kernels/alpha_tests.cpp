// Alpha on the Vulkan layer: blurred exactly as a colour channel is, in every
// footprint, precision and field setting, without disturbing the colour.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "gpu_frame.h"
#include "test_images.h"

namespace {

using Rgba = kit::Rgba;

// One field, near and far fields, and near and far fields with occlusion.
enum class Fields { kSingle, kNearAndFar, kOccluded };

using Setting = std::tuple<kit::Footprint, ORBIQ::LUMISK_PRECISION, Fields>;

std::vector<Rgba> Blur(const reference::Image& image, const Setting& setting,
                       ORBIQ::LUMISK_ENCODING encoding, ORBIQ::LUMISK_ALPHA alpha) {
  const auto& [footprint, precision, fields] = setting;
  gpu::Frame frame;
  frame.Load(image, {7, precision == ORBIQ::LUMISK_PRECISION_64 ? 40 : 18}, precision, alpha);
  EXPECT_EQ(frame.Render(footprint, encoding,
                         fields == Fields::kSingle ? ORBIQ::LUMISK_FIELDS_SINGLE
                                                   : ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
                         fields == Fields::kOccluded ? ORBIQ::LUMISK_OCCLUSION_ON
                                                     : ORBIQ::LUMISK_OCCLUSION_OFF),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadOutput();
}

bool SameBits(float a, float b) {
  return std::memcmp(&a, &b, sizeof a) == 0;
}

std::string SettingName(const testing::TestParamInfo<Setting>& param) {
  const auto& [footprint, precision, fields] = param.param;
  return std::string(kit::NameOf(footprint)) +
         (precision == ORBIQ::LUMISK_PRECISION_64 ? "64" : "32") +
         (fields == Fields::kNearAndFar ? "InFields"
          : fields == Fields::kOccluded ? "Occluded"
                                        : "");
}

class AlphaTest : public testing::TestWithParam<Setting> {};

// A frame with alpha against the same frame with that alpha in its red
// channel and no alpha: the alpha of the one is the red of the other, bit for
// bit, and green and blue are the same. Colours stay within 1, so that no
// pixel counts as a light whose red decides how occlusion treats it.
TEST_P(AlphaTest, IsBlurredAsTheColourIsAndLeavesTheColourAlone) {
  reference::Image image = test_images::Random(27, 18, 9.0f, 3);
  std::mt19937 random(8);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  for (auto& c : image.color) c = {unit(random), unit(random), unit(random), unit(random)};
  reference::Image alphaAsRed = image;
  for (auto& c : alphaAsRed.color) c = {c[3], c[1], c[2], 1.0f};

  const std::vector<Rgba> withAlpha =
      Blur(image, GetParam(), ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_ALPHA_ON);
  const std::vector<Rgba> gammaWithAlpha =
      Blur(image, GetParam(), ORBIQ::LUMISK_ENCODING_GAMMA, ORBIQ::LUMISK_ALPHA_ON);
  const std::vector<Rgba> withoutAlpha =
      Blur(image, GetParam(), ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_ALPHA_OFF);
  const std::vector<Rgba> inRed =
      Blur(alphaAsRed, GetParam(), ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_ALPHA_OFF);
  ASSERT_EQ(withAlpha.size(), image.color.size());
  ASSERT_EQ(inRed.size(), image.color.size());
  size_t alphaDiffers = 0, colourDiffers = 0, gammaAlphaDiffers = 0, opaque = 0;
  for (size_t i = 0; i < withAlpha.size(); ++i) {
    alphaDiffers += !SameBits(withAlpha[i][3], inRed[i][0]);
    gammaAlphaDiffers += !SameBits(gammaWithAlpha[i][3], inRed[i][0]);
    for (int c = 0; c < 3; ++c) colourDiffers += !SameBits(withAlpha[i][c], withoutAlpha[i][c]);
    opaque += withoutAlpha[i][3] == 1.0f;
  }
  EXPECT_EQ(alphaDiffers, 0u);
  EXPECT_EQ(gammaAlphaDiffers, 0u) << "alpha is written as linear as it came";
  EXPECT_EQ(colourDiffers, 0u);
  EXPECT_EQ(opaque, withoutAlpha.size()) << "without alpha every pixel is opaque";
}

INSTANTIATE_TEST_SUITE_P(
    Everything, AlphaTest,
    testing::Combine(testing::ValuesIn(kit::AllFootprints()),
                     testing::Values(ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64),
                     testing::Values(Fields::kSingle, Fields::kNearAndFar, Fields::kOccluded)),
    SettingName);

// The grids hold alpha's sums or not as the last resize made them.
TEST(Alpha, AFrameWhoseAlphaIsNotTheResizesIsRefused) {
  const reference::Image image = test_images::Random(9, 7, 3.0f, 2);
  for (ORBIQ::LUMISK_ALPHA resized : {ORBIQ::LUMISK_ALPHA_OFF, ORBIQ::LUMISK_ALPHA_ON}) {
    gpu::Frame frame;
    frame.Load(image, {3, 16}, ORBIQ::LUMISK_PRECISION_32, resized);
    const ORBIQ::LUMISK_ALPHA other =
        resized == ORBIQ::LUMISK_ALPHA_ON ? ORBIQ::LUMISK_ALPHA_OFF : ORBIQ::LUMISK_ALPHA_ON;
    EXPECT_EQ(
        ORBIQ::Lumisk_RenderWithOptions(
            frame.desc, kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32,
                                        ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_FIELDS_SINGLE,
                                        ORBIQ::LUMISK_OCCLUSION_OFF, other)),
        ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH);
    EXPECT_EQ(frame.Render(ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_LINEAR),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }
}

}  // namespace
