// Near and far fields: the frame that splits at the focus plane, against the
// single field and against a lens.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <string>

#include "gpu_frame.h"
#include "test_images.h"
#include "thin_lens_scene.h"

namespace {

using ORBIQ::LUMISK_ENCODING_LINEAR;
using ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
using ORBIQ::LUMISK_FIELDS_SINGLE;
using ORBIQ::LUMISK_PRECISION;
namespace lens = reference::thin_lens;

// Each call loads a frame of its own, so no two renders share textures or grids. The return code
// goes through EXPECT, since ASSERT cannot be used in a function that returns a value; after a
// failed render the output is still read and returned.
std::vector<gpu::Rgba> Blur(const reference::Image& image, const reference::Settings& settings,
                            LUMISK_PRECISION precision, kit::Footprint footprint,
                            ORBIQ::LUMISK_FIELDS fields) {
  gpu::Frame frame;
  frame.Load(image, settings, precision);
  EXPECT_EQ(frame.Render(footprint, LUMISK_ENCODING_LINEAR, fields),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  return frame.ReadOutput();
}

// Instantiated below with every footprint at both precisions, so each test body must hold for all
// pairs and choose its scale exponent from the precision.
class EveryFrame : public ::testing::TestWithParam<std::tuple<kit::Footprint, LUMISK_PRECISION>> {};

TEST_P(EveryFrame, WithoutANearPixelIsTheSingleField) {
  const auto [footprint, precision] = GetParam();
  // Blurred behind the focus plane, or just in front of it but not by a whole pixel.
  reference::Image image = test_images::Random(23, 17, 7.0f, 5);
  // A factor of 0.14 brings a circle of -7 to -0.98, short of one pixel, while zero and positive
  // circles stay as they are.
  for (float& coc : image.coc) coc = coc < 0.0f ? coc * 0.14f : coc;
  const reference::Settings settings{7, precision == ORBIQ::LUMISK_PRECISION_64 ? 40 : 20};
  // Both renders take the same image and settings, so the fields option is the only thing that
  // differs between them.
  const auto single = Blur(image, settings, precision, footprint, LUMISK_FIELDS_SINGLE);
  const auto layered = Blur(image, settings, precision, footprint, LUMISK_FIELDS_NEAR_AND_FAR);
  // Fatal, because the comparison below reads single.size() elements from both vectors.
  ASSERT_EQ(single.size(), layered.size());
  // Bytes are compared rather than floats, so even a zero of the other sign counts as a
  // difference.
  EXPECT_EQ(std::memcmp(single.data(), layered.data(), single.size() * sizeof(gpu::Rgba)), 0);
}

TEST_P(EveryFrame, StaysBetweenItsTwoColoursAcrossASilhouette) {
  // A blurred foreground of one colour before a sharp background of another: a
  // dark or bright halo at the near field's edge would leave the range between them.
  const auto [footprint, precision] = GetParam();
  // The front is the darker side in channel 0 and the brighter one in channels 1 and 2, so that
  // each channel tests the range from its own direction.
  const std::array<float, 3> front = {0.25f, 0.5f, 2.0f}, back = {1.0f, 0.1f, 0.5f};
  // Columns 0 to 16 hold the foreground with circles of -9. From column 17 on the background is in
  // focus, except that columns divisible by 3 (18, 21 and so on) have a circle of 2, which gives
  // the far field some blur too.
  reference::Image image = test_images::Black(40, 24);
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      test_images::Set(image, x, y, x < 17 ? front : back, x < 17 ? -9.0f : (x % 3 ? 0.0f : 2.0f));
  const bool sums64 = precision == ORBIQ::LUMISK_PRECISION_64;
  // The scale is 2 to the exponent. 64-bit sums have room for 40 bits of fraction, 32-bit sums
  // only for fewer.
  const reference::Settings settings{9, sums64 ? 40 : 24};
  // 32-bit sums round the widest footprints' values to a few hundred units.
  const float tolerance = sums64 ? 1e-5f : 1e-2f;
  const auto output = Blur(image, settings, precision, footprint, LUMISK_FIELDS_NEAR_AND_FAR);
  // The fixed indices further down, up to 12 * 40 + 37 = 517, rely on these 960 pixels.
  ASSERT_EQ(output.size(), size_t{40} * 24);
  int wrong = 0;
  for (size_t i = 0; i < output.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      // Ordered for each channel: channel 0 runs from 0.25 to 1, channel 2 from 0.5 to 2.
      const float low = std::fmin(front[k], back[k]), high = std::fmax(front[k], back[k]);
      const float value = output[i][k];
      // The tolerance is relative, so at 32 bits channel 0 may lie between 0.2475 and 1.01. The
      // counter rises only once a value is out of range, as && evaluates it last, and only the
      // first five are reported.
      if ((value < low * (1.0f - tolerance) || value > high * (1.0f + tolerance)) && ++wrong <= 5)
        ADD_FAILURE() << "pixel (" << i % 40 << ", " << i / 40 << ") channel " << k << ": " << value
                      << ", outside " << low << " to " << high;
    }
  // Far from the silhouette each side keeps its own colour.
  for (int k = 0; k < 3; ++k) {
    // Column 2 is 15 columns from the nearest background pixel and column 37 is 21 from the
    // nearest foreground one, both beyond the radius of 9.
    EXPECT_NEAR(output[12 * 40 + 2][k], front[k], tolerance * front[k]);
    EXPECT_NEAR(output[12 * 40 + 37][k], back[k], tolerance * back[k] + 1e-6f);
  }
}

TEST_P(EveryFrame, EachFieldHoldsItsPixelsFootprints) {
  const auto [footprint, precision] = GetParam();
  reference::Image image = test_images::Random(21, 15, 10.0f, 9);
  // Colours in steps of 2^-12, so that a merged block's mean is exact in any
  // order of addition and the 64-bit comparison leaves no element out.
  for (auto& colour : image.color)
    for (int k = 0; k < 3; ++k) colour[k] = std::round(colour[k] * 4096.0f) / 4096.0f;
  const bool sums64 = precision == ORBIQ::LUMISK_PRECISION_64;
  const reference::Settings settings{8, sums64 ? 44 : 20};
  // The frame is kept here instead of going through Blur, which returns only the output, because
  // the grids must be read while the frame still owns them.
  gpu::Frame frame;
  frame.Load(image, settings, precision);
  ASSERT_EQ(frame.Render(footprint, LUMISK_ENCODING_LINEAR, LUMISK_FIELDS_NEAR_AND_FAR),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Pairs each grid on the GPU with the field the reference accumulates for it. One render fills
  // all three, so they are read back from the same frame.
  const struct {
    ORBIQ::GridId grid;
    reference::Field field;
  } fields[] = {{ORBIQ::kGridA, reference::Field::kFar},
                {ORBIQ::kNearGridA, reference::Field::kNear},
                {ORBIQ::kFillGridA, reference::Field::kFill}};
  for (const auto& f : fields) {
    // The helper reports failures from its own lines; the trace adds the number of the field to
    // them.
    SCOPED_TRACE(static_cast<int>(f.field));
    if (sums64)
      gpu::ExpectGridMatches(frame.ReadAccumulation64(f.grid),
                             reference::Accumulate64(image, settings, footprint, f.field));
    else
      gpu::ExpectGridMatches(frame.ReadAccumulation(f.grid),
                             reference::Accumulate(image, settings, footprint, f.field));
  }
}

INSTANTIATE_TEST_SUITE_P(Footprints, EveryFrame,
                         ::testing::Combine(::testing::ValuesIn(kit::AllFootprints()),
                                            ::testing::Values(ORBIQ::LUMISK_PRECISION_32,
                                                              ORBIQ::LUMISK_PRECISION_64)),
                         [](const auto& test) {
                           // The precision suffix keeps names unique, as each footprint appears
                           // once with 32 and once with 64.
                           return std::string(kit::NameOf(std::get<0>(test.param))) +
                                  (std::get<1>(test.param) == ORBIQ::LUMISK_PRECISION_32 ? "32"
                                                                                         : "64");
                         });

// Drops the alpha channel and keeps the pixel order. The caller must pass a width and height that
// fit the number of pixels, as nothing here compares them.
lens::RgbImage Rgb(const std::vector<gpu::Rgba>& pixels, uint32_t width, uint32_t height) {
  lens::RgbImage image{width, height, {}};
  for (const gpu::Rgba& p : pixels) image.pixels.push_back({p[0], p[1], p[2]});
  return image;
}

// The sharp render and its circles of confusion are blurred once with each fields option, and both
// results are scored against the same scene's lens blur.
TEST(Fields, NearAndFarComeCloserToTheLensAtTheSilhouette) {
  const lens::Scene scene;
  const lens::Render render = lens::RenderScene(scene);
  const uint32_t width = render.sharp.width, height = render.sharp.height;
  reference::Image image = test_images::Black(width, height);
  float largest = 0.0f;
  for (uint32_t i = 0; i < width * height; ++i) {
    const lens::Rgb& c = render.sharp.pixels[i];
    image.color[i] = {c[0], c[1], c[2], 1.0f};
    image.coc[i] = render.coc.values[i];
    largest = std::fmax(largest, std::fabs(image.coc[i]));
  }
  // Rounded up so that no circle exceeds the radius limit: a largest circle of 6.2 gives a limit
  // of 7.
  const reference::Settings settings{static_cast<uint32_t>(std::ceil(largest)), 40};
  const lens::Mask band = lens::ForegroundBand(scene, render);
  const lens::Mask whole = lens::FullMask(width, height);
  double psnr[2][2];  // [fields][band, whole]
  const ORBIQ::LUMISK_FIELDS fields[2] = {LUMISK_FIELDS_SINGLE, LUMISK_FIELDS_NEAR_AND_FAR};
  for (int f = 0; f < 2; ++f) {
    const lens::RgbImage blurred = Rgb(Blur(image, settings, ORBIQ::LUMISK_PRECISION_64,
                                            ORBIQ::LUMISK_FOOTPRINT_OCTAGON, fields[f]),
                                       width, height);
    psnr[f][0] = lens::DisplayPsnr(blurred, render.blurred, band);
    psnr[f][1] = lens::DisplayPsnr(blurred, render.blurred, whole);
  }
  // Printed on success too, so that a shift in quality shows before it reaches the limits below.
  std::cout << "[ PSNR   ] octagon against the lens: band " << psnr[0][0] << " dB single, "
            << psnr[1][0] << " dB near and far; whole " << psnr[0][1] << " dB single, "
            << psnr[1][1] << " dB near and far\n";
  // Three decibels more is about half the mean squared error, since 10^0.3 is close to 2. Over the
  // whole image it is enough not to be worse.
  EXPECT_GE(psnr[1][0], psnr[0][0] + 3.0);
  EXPECT_GE(psnr[1][1], psnr[0][1]);
}

}  // namespace
