// The library on the Vulkan layer, driven by the tool's GpuEffect.
#include <gtest/gtest.h>

#include <cmath>

#include "d3d11_vulkan.h"
#include "gpu_effect.h"
#include "return_code.h"
#include "tool_error.h"

namespace {

lumisk_tool::RgbaImage Colour(uint32_t width, uint32_t height) {
  lumisk_tool::RgbaImage image(width, height);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = {float(i % 5) / 4.0f, float(i % 3) / 2.0f, 0.25f, 1.0f};
  return image;
}

TEST(GpuEffect, SharpFrameReturnsTheGammaEncodedColour) {
  const auto colour = Colour(13, 6);
  lumisk_tool::ScalarImage coc(13, 6);
  lumisk_tool::GpuEffect effect;
  effect.Start(13, 6, 4, ORBIQ::LUMISK_PRECISION_32);
  const auto frame =
      effect.Render(colour, coc, ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_GAMMA, 20);
  ASSERT_EQ(frame.image.width, 13u);
  ASSERT_EQ(frame.image.height, 6u);
  for (size_t i = 0; i < colour.pixels.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(frame.image.pixels[i][c], std::pow(colour.pixels[i][c], 1.0f / 2.2f), 1e-4f);
}

TEST(GpuEffect, ALibraryFailureIsReportedByTheResultCodesName) {
  lumisk_tool::GpuEffect effect;
  d3d11vk::FailNthAllocation(1);  // the library's first creation is refused
  try {
    effect.Start(8, 8, 4, ORBIQ::LUMISK_PRECISION_64);
    ADD_FAILURE() << "Start succeeded";
  } catch (const lumisk_tool::ToolError& error) {
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kDeviceFailure);
    EXPECT_STREQ(error.what(), "Lumisk_Initialize returned LUMISK_RETURN_CODE_FAIL");
  }
  d3d11vk::FailNthAllocation(0);
}

TEST(ReturnCode, EveryCodeHasItsName) {
  const struct {
    ORBIQ::LUMISK_RETURN_CODE code;
    const char* name;
  } cases[] = {
      {ORBIQ::LUMISK_RETURN_CODE_SUCCESS, "LUMISK_RETURN_CODE_SUCCESS"},
      {ORBIQ::LUMISK_RETURN_CODE_FAIL, "LUMISK_RETURN_CODE_FAIL"},
      {ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE, "LUMISK_RETURN_CODE_INVALID_SIZE"},
      {ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE, "LUMISK_RETURN_CODE_NO_DEVICE"},
      {ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT, "LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT"},
      {ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL, "LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL"},
      {ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER, "LUMISK_RETURN_CODE_INVALID_BUFFER"},
      {ORBIQ::LUMISK_RETURN_CODE(99), "result code 99"}};
  for (const auto& c : cases) EXPECT_EQ(lumisk_tool::ReturnCodeName(c.code), c.name);
  EXPECT_NO_THROW(lumisk_tool::CheckReturnCode("Lumisk_Resize", ORBIQ::LUMISK_RETURN_CODE_SUCCESS));
  EXPECT_THROW(
      lumisk_tool::CheckReturnCode("Lumisk_Resize", ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE),
      lumisk_tool::ToolError);
}

}  // namespace
