// The library on the Vulkan layer, driven by the tool's GpuEffect.
#include <gtest/gtest.h>

#include <cmath>

#include "d3d11_vulkan.h"
#include "gpu_effect.h"
#include "return_code.h"
#include "scale_exponent.h"
#include "tool_error.h"

namespace {

lumisk_tool::RgbaImage Colour(uint32_t width, uint32_t height) {
  lumisk_tool::RgbaImage image(width, height);
  // Red steps through quarters and green through halves, all within 0 to 1, and the pair repeats
  // only after 15 pixels. Pixel 7 is 0.5, 0.5, 0.25.
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = {float(i % 5) / 4.0f, float(i % 3) / 2.0f, 0.25f, 1.0f};
  return image;
}

// The coc is left as constructed, so nothing should be blurred and each output channel is just its
// input raised to 1 / 2.2: blue 0.25 becomes about 0.5325. The small tolerance allows for the
// device's own power function. Alpha is not compared.
TEST(GpuEffect, SharpFrameReturnsTheGammaEncodedColour) {
  const auto colour = Colour(13, 6);
  lumisk_tool::ScalarImage coc(13, 6);
  lumisk_tool::GpuEffect effect;
  effect.Start({13, 6, 4, ORBIQ::LUMISK_PRECISION_32});
  const auto frame =
      effect.Render(colour, coc, ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_GAMMA, 20);
  ASSERT_EQ(frame.image.width, 13u);
  ASSERT_EQ(frame.image.height, 6u);
  for (size_t i = 0; i < colour.pixels.size(); ++i)
    for (int c = 0; c < 3; ++c)
      EXPECT_NEAR(frame.image.pixels[i][c], std::pow(colour.pixels[i][c], 1.0f / 2.2f), 1e-4f);
}

// A signed coc up to 6 with fractions, for an image of that size.
lumisk_tool::ScalarImage SignedCoc(uint32_t width, uint32_t height) {
  lumisk_tool::ScalarImage coc(width, height);
  // Sizes run from 0 to 6 in half steps, negative where x + y is a multiple of 3. At x = 1, y = 2
  // the size is 11 / 2 and the sign negative, giving -5.5.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      coc.At(x, y) = ((x + y) % 3 == 0 ? -1.0f : 1.0f) * float((x * 5 + y * 3) % 13) / 2.0f;
  return coc;
}

// The octagon frame of the shape at the scale the tool would choose for it;
// with alpha, of a colour whose alpha varies.
lumisk_tool::Frame RenderAt(lumisk_tool::GpuEffect& effect, const lumisk_tool::EffectShape& shape) {
  auto colour = Colour(shape.width, shape.height);
  // Has to be set before the bounds are computed and the frame rendered, since both are given this
  // image. The varying alpha is filled in only for shapes that ask for it.
  colour.storage.alpha = shape.alpha == ORBIQ::LUMISK_ALPHA_ON;
  if (colour.storage.alpha)
    for (size_t i = 0; i < colour.pixels.size(); ++i) colour.pixels[i][3] = float(i % 4) / 3.0f;
  const auto coc = SignedCoc(shape.width, shape.height);
  // The scale exponent comes from bounds on this very colour and coc at the shape's precision,
  // radius and fields, so it is worked out afresh for each frame and may differ between two
  // shapes.
  const ORBIQ::SumBounds bounds = lumisk_tool::FrameBounds(
      ORBIQ::LUMISK_FOOTPRINT_OCTAGON, shape.precision, colour, coc, shape.maxRadius, shape.fields);
  // Start runs before every Render, also on an effect that has already drawn a frame of another
  // shape. That second Start is what the reuse test exercises.
  effect.Start(shape);
  return effect.Render(colour, coc, ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_ENCODING_LINEAR,
                       ORBIQ::ChooseScaleExponent(bounds).exponent);
}

TEST(GpuEffect, AFrameAfterAnotherOfAnotherShapeIsWhatAFreshEffectGives) {
  using lumisk_tool::EffectShape;
  // Radius 6 matches the largest coc SignedCoc makes, so the case that lowers it to 3 has sizes
  // above its limit and must give a different picture.
  const EffectShape first{24, 16, 6, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE};
  const EffectShape layered{24, 16, 6, ORBIQ::LUMISK_PRECISION_32,
                            ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR};
  // Each field of the shape changed on its own, from a shape that differs in it alone.
  const struct {
    const char* change;
    EffectShape from, to;
  } cases[] = {
      {"width", first, {26, 16, 6, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE}},
      {"height", first, {24, 18, 6, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE}},
      {"radius", first, {24, 16, 3, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE}},
      {"precision", first, {24, 16, 6, ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FIELDS_SINGLE}},
      {"fields", first, layered},
      {"occlusion",
       layered,
       {24, 16, 6, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
        ORBIQ::LUMISK_OCCLUSION_ON}},
      {"alpha",
       first,
       {24, 16, 6, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FIELDS_SINGLE,
        ORBIQ::LUMISK_OCCLUSION_OFF, ORBIQ::LUMISK_ALPHA_ON}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    lumisk_tool::GpuEffect reused;
    // The first frame leaves the effect set up for the old shape. Its pixels are also kept for the
    // check at the end of the loop.
    const lumisk_tool::Frame before = RenderAt(reused, c.from);
    const lumisk_tool::Frame after = RenderAt(reused, c.to);
    lumisk_tool::GpuEffect fresh;
    const lumisk_tool::Frame expected = RenderAt(fresh, c.to);
    ASSERT_EQ(after.image.width, expected.image.width);
    ASSERT_EQ(after.image.height, expected.image.height);
    // Exact equality, with no tolerance: anything left over from the old shape that reaches a
    // pixel fails here.
    EXPECT_EQ(after.image.pixels, expected.image.pixels);
    // The change shows in the output, so that a frame of the old shape would fail above.
    if (c.to.width == c.from.width && c.to.height == c.from.height) {
      // Makes sure the case can fail at all. Frames of different sizes are skipped, as their pixel
      // lists differ in length and the check would prove nothing.
      EXPECT_NE(before.image.pixels, expected.image.pixels);
    }
  }
}

TEST(GpuEffect, ALibraryFailureIsReportedByTheResultCodesName) {
  lumisk_tool::GpuEffect effect;
  // Armed after the effect is constructed, so the count starts with what Start allocates.
  d3d11vk::FailNthAllocation(1);  // the library's first creation is refused
  try {
    effect.Start({8, 8, 4, ORBIQ::LUMISK_PRECISION_64});
    ADD_FAILURE() << "Start succeeded";
  } catch (const lumisk_tool::ToolError& error) {
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kDeviceFailure);
    EXPECT_STREQ(error.what(), "Lumisk_Initialize returned LUMISK_RETURN_CODE_FAIL");
  }
  // Back to 0, so that the refusal is not left armed for tests that run later in the same process.
  d3d11vk::FailNthAllocation(0);
}

TEST(ReturnCode, EveryCodeHasItsName) {
  // The last entry is not a declared code: a value without a name must be reported by its number.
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
      {ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH, "LUMISK_RETURN_CODE_ALPHA_MISMATCH"},
      {ORBIQ::LUMISK_RETURN_CODE(99), "result code 99"}};
  for (const auto& c : cases) EXPECT_EQ(lumisk_tool::ReturnCodeName(c.code), c.name);
  // Success has to pass silently, while a failing code becomes a ToolError.
  EXPECT_NO_THROW(lumisk_tool::CheckReturnCode("Lumisk_Resize", ORBIQ::LUMISK_RETURN_CODE_SUCCESS));
  EXPECT_THROW(
      lumisk_tool::CheckReturnCode("Lumisk_Resize", ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE),
      lumisk_tool::ToolError);
}

}  // namespace
