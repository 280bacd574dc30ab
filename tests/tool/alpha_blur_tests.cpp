// Alpha blurred with the colour: as one more channel of the same footprints,
// which the tool turns on wherever the colour has alpha, and written as each
// format holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "exr_files.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using tool_test::ExrPlane;
using tool_test::RunTool;
using tool_test::ScratchFolder;

constexpr int kWidth = 24, kHeight = 16;
constexpr size_t kPixels = size_t(kWidth) * kHeight;

// Squares of 4 pixels, alternately clear and of alpha `opaque`.
std::vector<float> Checkerboard(float opaque) {
  std::vector<float> alpha(kPixels);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      alpha[size_t(y) * kWidth + x] = (x / 4 + y / 4) % 2 ? opaque : 0.0f;
  return alpha;
}

std::vector<float> Scaled(std::vector<float> values, float factor) {
  for (float& v : values) v *= factor;
  return values;
}

struct AlphaCase {
  const char* name;
  float opaque;  // the checkerboard's alpha
  // The coc of pixels left and right of the middle: a sign makes near and far fields.
  float leftCoc, rightCoc;
};

void PrintTo(const AlphaCase& c, std::ostream* out) {
  *out << c.name;
}

class AlphaBlur : public testing::TestWithParam<AlphaCase> {};

// The checkerboard's alpha, blurred with an RGBA colour, against the same
// values blurred as the red of an RGB colour: equal within half's precision.
TEST_P(AlphaBlur, EqualsTheAlphaBlurredAsAColourChannel) {
  const AlphaCase& c = GetParam();
  ScratchFolder folder;
  const std::vector<float> alpha = Checkerboard(c.opaque);
  std::vector<float> coc(kPixels);
  for (size_t i = 0; i < kPixels; ++i)
    coc[i] = int(i % kWidth) < kWidth / 2 ? c.leftCoc : c.rightCoc;
  const Imf::Header header(kWidth, kHeight);
  tool_test::WriteExrFile(folder.Path("coc.exr"), header, {{"coc", Imf::FLOAT, coc}});
  // The colour at most 1, whatever alpha is: the scale must hold alpha's sums too.
  const std::vector<float> opaque = Checkerboard(1.0f);
  tool_test::WriteExrFile(folder.Path("rgba.exr"), header,
                          {{"R", Imf::FLOAT, Scaled(opaque, 0.8f)},
                           {"G", Imf::FLOAT, Scaled(opaque, 0.3f)},
                           {"B", Imf::FLOAT, std::vector<float>(kPixels, 0.1f)},
                           {"A", Imf::FLOAT, alpha}});
  tool_test::WriteExrFile(folder.Path("alpha-as-red.exr"), header,
                          {{"R", Imf::FLOAT, alpha},
                           {"G", Imf::FLOAT, std::vector<float>(kPixels, 0.5f)},
                           {"B", Imf::FLOAT, std::vector<float>(kPixels, 0.5f)}});
  for (const char* in : {"rgba.exr", "alpha-as-red.exr"}) {
    const auto run =
        RunTool({"blur", in, "--coc", "coc.exr", "-o", std::string("out-") + in}, folder.Path(""));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  const tool_test::ExrFile rgba = tool_test::ReadExrFile(folder.Path("out-rgba.exr"));
  const tool_test::ExrFile red = tool_test::ReadExrFile(folder.Path("out-alpha-as-red.exr"));
  ASSERT_EQ(rgba.planes.size(), 4u);
  ASSERT_EQ(rgba.planes[0].name, "A");
  ASSERT_EQ(red.planes.size(), 3u);
  ASSERT_EQ(red.planes[2].name, "R");
  const std::vector<float>& blurredAlpha = rgba.planes[0].values;
  const std::vector<float>& blurredRed = red.planes[2].values;
  float largest = 0.0f;
  for (size_t i = 0; i < kPixels; ++i) {
    largest = std::max(largest, blurredRed[i]);
    EXPECT_NEAR(blurredAlpha[i], blurredRed[i], std::ldexp(std::max(1.0f, blurredRed[i]), -11))
        << "pixel (" << i % kWidth << ", " << i / kWidth << ")";
  }
  // The blur did mix the squares: neither clear nor opaque everywhere.
  EXPECT_GT(largest, 0.0f);
  EXPECT_TRUE(std::any_of(blurredRed.begin(), blurredRed.end(),
                          [&](float v) { return v > 0.1f * c.opaque && v < 0.9f * c.opaque; }));
}

INSTANTIATE_TEST_SUITE_P(
    Frames, AlphaBlur,
    testing::Values(AlphaCase{"OneField", 1.0f, 3.5f, 3.5f},
                    AlphaCase{"NearAndFarFields", 1.0f, -5.0f, 2.5f},
                    AlphaCase{"AlphaFarBrighterThanTheColour", 4e6f, 4.0f, 4.0f}),
    [](const testing::TestParamInfo<AlphaCase>& param) { return std::string(param.param.name); });

// The sRGB curve from linear light, written out here apart from the tool's.
float EncodeSrgb(float v) {
  v = std::clamp(v, 0.0f, 1.0f);
  return v <= 0.0031308f ? v * 12.92f : 1.055f * std::pow(v, 1.0f / 2.4f) - 0.055f;
}

// PNG holds the EXR's premultiplied colour divided by its alpha, in the
// encoding's own terms (alpha^(1/2.2) for gamma), and the alpha itself; JPEG,
// without alpha, holds the colour over black: the premultiplied colour.
TEST(AlphaBlur, DisplayFilesHoldTheColourAsTheirFormatsStoreAlpha) {
  ScratchFolder folder;
  const std::vector<float> alpha = Checkerboard(1.0f);
  const Imf::Header header(kWidth, kHeight);
  tool_test::WriteExrFile(folder.Path("rgba.exr"), header,
                          {{"R", Imf::FLOAT, Scaled(alpha, 0.9f)},
                           {"G", Imf::FLOAT, Scaled(alpha, 0.4f)},
                           {"B", Imf::FLOAT, Scaled(alpha, 0.05f)},
                           {"A", Imf::FLOAT, alpha}});
  tool_test::WriteExrFile(folder.Path("coc.exr"), header,
                          {{"coc", Imf::FLOAT, std::vector<float>(kPixels, 2.5f)}});
  for (const char* encoding : {"linear", "gamma"})
    for (const char* display : {"out.png", "out.tif", "out.jpg"}) {
      SCOPED_TRACE(std::string(encoding) + " " + display);
      for (const char* out : {"out.exr", display}) {
        const auto run =
            RunTool({"blur", "rgba.exr", "--coc", "coc.exr", "--encoding", encoding, "-o", out},
                    folder.Path(""));
        ASSERT_EQ(run.exitStatus, 0) << run.err;
      }
      const tool_test::ExrFile exr = tool_test::ReadExrFile(folder.Path("out.exr"));
      const tool_test::FileImage shown = tool_test::ReadStoredFile(folder.Path(display));
      const bool jpeg = std::string(display) == "out.jpg";
      const bool gamma = std::string(encoding) == "gamma";
      ASSERT_EQ(shown.spec.nchannels, jpeg ? 3 : 4);
      // A TIFF says its alpha is straight; OpenImageIO reports it so.
      if (std::string(display) == "out.tif") {
        EXPECT_EQ(shown.spec.get_int_attribute("oiio:UnassociatedAlpha"), 1);
      }
      ASSERT_EQ(exr.planes.size(), 4u);  // A, B, G, R
      // PNG and TIFF round to 8 and 16 bits; JPEG rings at the squares' edges,
      // by far less than alpha's factors of 2 and more there.
      const float tolerance = jpeg ? 0.06f : 1.5f / 255;
      for (size_t i = 0; i < kPixels; ++i) {
        const float a = exr.planes[0].values[i];
        for (int c = 0; c < 3; ++c) {
          float value = exr.planes[3 - c].values[i];
          if (!jpeg) value = a > 0 ? value / (gamma ? std::pow(a, 1 / 2.2f) : a) : 0.0f;
          const float expected = gamma ? std::clamp(value, 0.0f, 1.0f) : EncodeSrgb(value);
          EXPECT_NEAR(shown.values[i * shown.spec.nchannels + c], expected, tolerance)
              << "pixel " << i << " channel " << c;
        }
        if (!jpeg) {
          EXPECT_NEAR(shown.values[i * 4 + 3], std::clamp(a, 0.0f, 1.0f), tolerance);
        }
      }
    }
}

}  // namespace
