/*
 * Runs each test on a fresh scene and compares the layer's object and message counts before and
 * after it. A test calls Load, which sets up desc and the output, then a MakeReady, then Frame,
 * whose returned pixels go to the Expect checks.
 */
#include "scene_test.h"

#include <cmath>
#include <cstring>

#include "d3d11_vulkan.h"

namespace reliability {

void SceneTest::SetUp() {
  // Both counts are taken before the scene exists, so whatever its device creates must be gone
  // again by TearDown.
  liveAtStart_ = d3d11vk::LiveObjectCount();
  messagesAtStart_ = d3d11vk::ValidationMessageCount();
  scene_.emplace();
  ASSERT_TRUE(scene_->ok()) << "no Vulkan device";
}

void SceneTest::TearDown() {
  d3d11vk::FailNthAllocation(0);
  // Destroyed before the counts are read, so that objects left behind and messages raised during
  // the release both show.
  scene_.reset();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveAtStart_) << "objects of the layer outlived the test";
  EXPECT_EQ(d3d11vk::ValidationMessageCount(), messagesAtStart_)
      << "the validation layer reported messages";
}

void SceneTest::Load(const reference::Image& image, uint32_t maxRadius, int32_t scaleExponent) {
  // A failed ASSERT returns from Load only, not from the test that called it. A 21 x 15 image gets
  // a 30 x 24 output.
  ASSERT_TRUE(scene_->Load(image, image.width + kMargin, image.height + kMargin));
  desc().maxRadius = maxRadius;
  desc().scaleExponent = scaleExponent;
}

void SceneTest::MakeReady() {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc()), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(kit::ResizeForEveryFootprint(desc(), ORBIQ::LUMISK_PRECISION_32),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

void SceneTest::MakeReady(const ORBIQ::LUMISK_OPTIONS& options) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc()), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc(), options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

std::vector<Rgba> SceneTest::Frame(kit::Footprint footprint, const ORBIQ::LUMISK_DESC& frameDesc,
                                   ORBIQ::LUMISK_RETURN_CODE expected) {
  // Without this, a pixel the frame skipped could pass with the value an earlier frame left there.
  scene_->ClearOutput();
  // Does not stop on a mismatch, and a call expected to fail still returns the output, so a test
  // can check that it wrote nothing.
  EXPECT_EQ(kit::Render(footprint, frameDesc), expected);
  return WholeOutput();
}

std::vector<Rgba> SceneTest::Frame(const ORBIQ::LUMISK_OPTIONS& options,
                                   const ORBIQ::LUMISK_DESC& frameDesc,
                                   ORBIQ::LUMISK_RETURN_CODE expected) {
  scene_->ClearOutput();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(frameDesc, options), expected);
  return WholeOutput();
}

std::vector<Rgba> SceneTest::WholeOutput() {
  std::vector<Rgba> output = scene_->ReadOutput();
  EXPECT_EQ(output.size(), size_t{scene_->outputWidth()} * scene_->outputHeight())
      << "the output could not be read back";
  return output;
}

void SceneTest::ExpectUntouched(const std::vector<Rgba>& output) {
  ASSERT_EQ(output.size(), size_t{scene_->outputWidth()} * scene_->outputHeight());
  // A 0 x 0 image puts every pixel outside, so the whole output is compared.
  EXPECT_TRUE(OutsideUntouched(output, scene_->outputWidth(), 0, 0)) << "the output was written";
}

void SceneTest::ExpectImageOnly(const std::vector<Rgba>& output, uint32_t width, uint32_t height) {
  // Rows lie a full output width apart: with stride 30, pixel (2, 1) is at index 32.
  const uint32_t stride = scene_->outputWidth();
  ASSERT_EQ(output.size(), size_t{stride} * scene_->outputHeight());
  EXPECT_TRUE(OutsideUntouched(output, stride, width, height)) << "written outside the image";
  int bad = 0;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const Rgba& p = output[size_t{y} * stride + x];
      // The sign tests reject NaN but would let +infinity through, hence isfinite.
      const bool fine = p[3] == 1.0f && std::isfinite(p[0]) && std::isfinite(p[1]) &&
                        std::isfinite(p[2]) && p[0] >= 0 && p[1] >= 0 && p[2] >= 0;
      // Only the first five bad pixels are printed.
      if (!fine && ++bad <= 5)
        ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << p[0] << ' ' << p[1] << ' '
                      << p[2] << ' ' << p[3];
    }
}

void ExpectBitIdentical(const std::vector<Rgba>& actual, const std::vector<Rgba>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  size_t differing = 0, first = 0;
  // The count rises only for pixels that differ, so first keeps the earliest: differences at 4 and
  // 9 give a count of 2 and first 4. Comparing bytes tells 0 from -0 and lets identical NaNs
  // match.
  for (size_t i = 0; i < actual.size(); ++i)
    if (std::memcmp(actual[i].data(), expected[i].data(), sizeof(Rgba)) != 0 && differing++ == 0)
      first = i;
  EXPECT_EQ(differing, 0u) << "first difference at pixel " << first;
}

}  // namespace reliability
