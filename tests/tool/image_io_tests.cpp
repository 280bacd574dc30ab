// Reading and writing image files.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cmath>
#include <fstream>

#include "exr_files.h"
#include "image_files.h"
#include "image_io.h"
#include "output_file.h"
#include "scratch_folder.h"
#include "tool_error.h"

namespace {

using OIIO::TypeDesc;
using tool_test::ScratchFolder;

// Stored values 0..1 that differ per pixel and channel.
std::vector<float> Ramp(int pixels, int channels) {
  // One operand is widened to size_t first, so the product is not formed in int.
  std::vector<float> values(size_t(pixels) * channels);
  // 5 and 11 share no factor, so any eleven neighbouring values differ: 0, 0.5, 1, 0.4, 0.9, 0.3
  // and so on. With four channels, pixel 0 is (0, 0.5, 1) with alpha 0.4. Both ends of the range
  // occur exactly.
  for (size_t i = 0; i < values.size(); ++i) values[i] = float((i * 5) % 11) / 10.0f;
  return values;
}

// One file to write and read back. The extension in name picks the format, type is how the values
// are stored, and tolerance bounds the error left after the test has modelled rounding, decoding
// and alpha itself.
struct ColourCase {
  const char* name;
  TypeDesc type;
  int channels;
  bool flat;        // JPEG is lossy: a flat colour survives it
  float tolerance;  // in linear light
};

// Test names and listings show the case, not its bytes.
void PrintTo(const ColourCase& c, std::ostream* out) {
  *out << c.name;
}

class ColourFormats : public testing::TestWithParam<ColourCase> {};

// Colour comes out linear and premultiplied: EXR's as stored, PNG's straight
// alpha multiplied in after the sRGB decoding; alpha itself as stored, 1
// where the file has none.
TEST_P(ColourFormats, ReadAsLinearPremultipliedColourWithItsAlpha) {
  const ColourCase& c = GetParam();
  ScratchFolder folder;
  const std::string path = folder.Path(c.name);
  const int width = 4, height = 2;
  std::vector<float> stored = Ramp(width * height, c.channels);
  // Each channel gets one value over the whole frame: 0.2, 0.5 and 0.8 for three channels.
  if (c.flat)
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = 0.2f + 0.3f * float(i % c.channels);
  ASSERT_TRUE(tool_test::WriteFile(path, width, height, c.channels, c.type, stored));

  const lumisk_tool::RgbaImage image = lumisk_tool::ReadColourImage(path);
  ASSERT_EQ(image.width, 4u);
  ASSERT_EQ(image.height, 2u);
  const bool integers = !c.type.is_floating_point();
  // The largest stored integer, which stands for 1. HALF counts as floating point, so it takes the
  // 1.0 branch and its rounding is left to the case's tolerance.
  const float top = integers ? float(c.type == TypeDesc::UINT8 ? 255 : 65535) : 1.0f;
  // Rounds the expectation as the file does. At 8 bits 0.5 becomes 127.5, then 128, and is read as
  // 128 / 255 = 0.50196; without this step the tight integer tolerances would fail.
  const auto read = [&](float v) { return integers ? std::round(v * top) / top : v; };
  const bool alpha = c.channels == 2 || c.channels == 4;
  EXPECT_EQ(image.storage.alpha, alpha);
  for (int i = 0; i < width * height; ++i) {
    // Alpha is the last channel of its pixel, at index 1 of 2 or 3 of 4.
    const float a = alpha ? read(stored[size_t(i) * c.channels + c.channels - 1]) : 1.0f;
    // PNG stores straight alpha, EXR premultiplied colour.
    const bool straight = alpha && integers;
    for (int channel = 0; channel < 3; ++channel) {
      // Grey, with or without alpha, fills all three channels from the first.
      const int source = c.channels <= 2 ? 0 : channel;
      float expected = read(stored[size_t(i) * c.channels + source]);
      // Integer files are taken as sRGB encoded and float files as linear already, so only the
      // former are decoded.
      if (integers) expected = tool_test::DecodeSrgb(expected);
      // The product must follow the decoding, because the curve is not linear. In rgba.png pixel 0
      // holds green 0.5 and alpha 0.4: 0.50196 decodes to about 0.2159, and times 0.4 that gives
      // about 0.0863.
      if (straight) expected *= a;
      EXPECT_NEAR(image.pixels[i][channel], expected, c.tolerance)
          << c.name << " pixel " << i << " channel " << channel;
    }
    EXPECT_NEAR(image.pixels[i][3], a, c.tolerance) << c.name << " pixel " << i;
  }
}

// A tolerance of 0 demands the exact float back. The wider ones belong to formats that lose
// precision: half floats, the shared exponent of .hdr and JPEG's compression.
INSTANTIATE_TEST_SUITE_P(Files, ColourFormats,
                         testing::Values(ColourCase{"rgb.exr", TypeDesc::FLOAT, 3, false, 0.0f},
                                         ColourCase{"rgba.exr", TypeDesc::HALF, 4, false, 1e-3f},
                                         ColourCase{"rgb.hdr", TypeDesc::FLOAT, 3, false, 0.02f},
                                         ColourCase{"rgb16.tif", TypeDesc::UINT16, 3, false, 1e-6f},
                                         ColourCase{"grey.tif", TypeDesc::FLOAT, 1, false, 0.0f},
                                         ColourCase{"rgba.png", TypeDesc::UINT8, 4, false, 1e-6f},
                                         ColourCase{"grey-alpha.png", TypeDesc::UINT8, 2, false,
                                                    1e-6f},
                                         ColourCase{"rgb.jpg", TypeDesc::UINT8, 3, true, 0.01f}),
                         [](const testing::TestParamInfo<ColourCase>& param) {
                           std::string name = param.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so grey-alpha.png becomes grey_alpha_png. The results must
                           // also stay distinct from one another.
                           for (char& ch : name)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return name;
                         });

// A TIFF may say its colour is premultiplied (associated alpha), as
// OpenImageIO writes it by default: premultiplied after the sRGB encoding,
// so divided by alpha before the decoding and multiplied again after it.
TEST(ImageRead, AnAssociatedAlphaTiffIsPremultipliedInLinearLight) {
  ScratchFolder folder;
  const std::string path = folder.Path("associated.tif");
  // Two RGBA pixels: one at half alpha whose colours do not exceed it, as premultiplied colours
  // must not, and one fully clear.
  const std::vector<float> stored = {0.3f, 0.2f, 0.1f, 0.5f, 0.0f, 0.0f, 0.0f, 0.0f};
  auto output = OIIO::ImageOutput::create(path);
  ASSERT_TRUE(output);
  ASSERT_TRUE(output->open(path, OIIO::ImageSpec(2, 1, 4, TypeDesc::UINT16)));
  ASSERT_TRUE(output->write_image(TypeDesc::FLOAT, stored.data()));
  ASSERT_TRUE(output->close());
  const lumisk_tool::RgbaImage image = lumisk_tool::ReadColourImage(path);
  ASSERT_TRUE(image.storage.alpha);
  // 0.5 * 65535 is 32767.5, stored as 32768, so the alpha read back is slightly above 0.5. The
  // division below needs that stored value to meet its tolerance of 1e-6.
  const float alpha = std::round(0.5f * 65535) / 65535;
  for (int c = 0; c < 3; ++c) {
    const float encoded = std::round(stored[c] * 65535) / 65535;
    // Red 0.3 over alpha 0.5 is 0.6, which decodes to about 0.3185 and gives about 0.159 after the
    // multiplication. Decoding 0.3 directly would give about 0.073.
    EXPECT_NEAR(image.pixels[0][c], tool_test::DecodeSrgb(encoded / alpha) * alpha, 1e-6f) << c;
    // Compared exactly, so a NaN from dividing 0 by 0 would fail here too.
    EXPECT_EQ(image.pixels[1][c], 0.0f) << c;  // clear: no colour to divide
  }
  EXPECT_NEAR(image.pixels[0][3], 0.5f, 1e-4f);
}

// The message a read or write throws, and what kind of failure it is.
template <typename F>
std::pair<std::string, lumisk_tool::ExitStatus> Failure(F&& call) {
  // Only a ToolError is turned into a result; another exception leaves this function and fails the
  // test. A call that throws nothing gives an empty message and kSuccess, which no caller here
  // expects.
  try {
    call();
  } catch (const lumisk_tool::ToolError& error) {
    return {error.what(), error.status()};
  }
  return {"", lumisk_tool::ExitStatus::kSuccess};
}

TEST(ImageRead, MissingUnreadableAndOddlyShapedFilesAreNamed) {
  ScratchFolder folder;
  // The stream is a temporary, closed at the end of the statement, so the text is in the file
  // before it is read.
  std::ofstream(folder.Path("junk.png")) << "not an image at all";
  // The part of a channel name before its dot is its layer, so these three channels make the
  // layers normal, depth and the unnamed one. None has R, G and B or a Y.
  tool_test::WriteExrChannels(folder.Path("passes.exr"), 2, 2, {"normal.X", "depth.Z", "A"},
                              std::vector<std::vector<float>>(3, std::vector<float>(4, 0.5f)),
                              Imf::HALF, Imf::ZIP_COMPRESSION);
  const struct {
    std::string name, message;
  } cases[] = {
      {"missing.png", ": no such file"},
      {"junk.png", ": cannot be read as an image: "},
      {"passes.exr",
       ": has no layer of R, G and B and no grey Y to blur; its layers are the unnamed layer (A), "
       "depth (Z) and normal (X)"},
  };
  for (const auto& c : cases) {
    const std::string path = folder.Path(c.name);
    const auto [message, status] = Failure([&] { lumisk_tool::ReadColourImage(path); });
    // rfind from position 0 matches only at the start, so the message must begin with the path
    // while its end stays open, as for the decoder's own reason after junk.png.
    EXPECT_EQ(message.rfind(path + c.message, 0), 0u) << message;
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
    EXPECT_EQ(status, lumisk_tool::ExitStatus::kBadInput);
  }
}

// The 9s in the second and third channels are decoys: only the first channel's values may come
// back. A negative value and one far above 1 show that nothing is clamped.
TEST(ImageRead, ScalarImagesKeepTheirChannelAsStored) {
  ScratchFolder folder;
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("coc.exr"), 2, 1, 3, TypeDesc::FLOAT,
                                   {-3.5f, 9.0f, 9.0f, 17.25f, 9.0f, 9.0f}));
  const auto coc =
      lumisk_tool::ReadScalarImage(folder.Path("coc.exr"), lumisk_tool::CocChannel({}));
  EXPECT_EQ(coc.values, (std::vector<float>{-3.5f, 17.25f}));
  EXPECT_FALSE(coc.fromIntegers);

  // Integers read as 0..1, with no sRGB decoding: a device depth of 0.5 stays 0.5.
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("depth.png"), 2, 1, 1, TypeDesc::UINT16, {0.5f, 1.0f}));
  const auto depth =
      lumisk_tool::ReadScalarImage(folder.Path("depth.png"), lumisk_tool::DepthChannel({}));
  // 0.5 is stored as 32768 of 65535, within the tolerance. An sRGB decoding would have made it
  // about 0.21.
  EXPECT_NEAR(depth.values[0], 0.5f, 1e-4f);
  EXPECT_EQ(depth.values[1], 1.0f);
  EXPECT_TRUE(depth.fromIntegers);
}

struct OutputCase {
  const char* name;
  TypeDesc type;
  bool quantised;
};

// The values go out with no sRGB encoding: 0.5 is expected as 128 of 255. In integer files they
// are clamped to 0..1 first, while EXR keeps them all, NaN included.
TEST(ImageWrite, EachFormatStoresTheValuesAsDocumented) {
  const OutputCase cases[] = {{"out.png", TypeDesc::UINT8, true},
                              {"out.tif", TypeDesc::UINT16, true},
                              {"out.TIFF", TypeDesc::UINT16, true},
                              {"out.exr", TypeDesc::FLOAT, false}};
  lumisk_tool::RgbaImage image(2, 2);
  // Chosen for the edges: 1.7 is above the range, -0.2 below it, one value is NaN, and 0.999 and
  // 0.001 lie near the ends, where rounding decides the stored step.
  image.pixels = {{0.5f, 1.7f, -0.2f, 1.0f},
                  {0.0f, 1.0f, 0.25f, 1.0f},
                  {std::nanf(""), 0.75f, 0.1f, 1.0f},
                  {0.999f, 0.001f, 0.6f, 1.0f}};
  for (const OutputCase& c : cases) {
    // A new folder for each format, so that the listing below can be compared with a single name.
    ScratchFolder folder;
    lumisk_tool::WriteImage(folder.Path(c.name), image);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{c.name});  // no temporary file is left
    const auto file = tool_test::ReadFile(folder.Path(c.name));
    ASSERT_EQ(file.spec.width, 2) << c.name;
    ASSERT_EQ(file.spec.nchannels, 3) << c.name;
    EXPECT_EQ(file.spec.format, c.type) << c.name;
    const float top = c.type == TypeDesc::UINT8 ? 255.0f : 65535.0f;
    for (int i = 0; i < 4; ++i)
      for (int channel = 0; channel < 3; ++channel) {
        const float value = image.pixels[i][channel], stored = file.values[size_t(i) * 3 + channel];
        if (!c.quantised) {
          // NaN is unequal to itself, so it cannot go through EXPECT_EQ.
          if (std::isnan(value))
            EXPECT_TRUE(std::isnan(stored));
          else
            EXPECT_EQ(stored, value) << c.name;
          continue;
        }
        const float clamped = std::isnan(value) ? 0.0f : std::min(1.0f, std::max(0.0f, value));
        // Compared as whole steps, free of float error. 0.001 is step 0 at 8 bits (0.255) but step
        // 66 at 16 bits (65.535).
        EXPECT_EQ(std::lround(stored * top), std::lround(clamped * top))
            << c.name << " value " << value;
      }
  }
}

TEST(ImageWrite, JpegHoldsEightBitValuesWithFullChroma) {
  // 2 x 2 blocks of saturated colours: chroma subsampling would smear them.
  lumisk_tool::RgbaImage image(8, 8);
  // Integer division makes the blocks: x and y of 0 and 1 give sum 0 and the blue colour, x of 2
  // and 3 beside them give 1 and the red.
  for (uint32_t y = 0; y < 8; ++y)
    for (uint32_t x = 0; x < 8; ++x)
      image.At(x, y) = ((x / 2 + y / 2) % 2) ? lumisk_tool::Rgba{1.0f, 0.1f, 0.1f, 1.0f}
                                             : lumisk_tool::Rgba{0.1f, 0.2f, 0.9f, 1.0f};
  for (const char* name : {"out.jpg", "out.JPEG"}) {
    ScratchFolder folder;
    lumisk_tool::WriteImage(folder.Path(name), image);
    const auto file = tool_test::ReadFile(folder.Path(name));
    EXPECT_EQ(file.spec.format, TypeDesc::UINT8) << name;
    ASSERT_EQ(file.spec.nchannels, 3) << name;
    EXPECT_EQ(file.spec.get_string_attribute("jpeg:subsampling"), "4:4:4") << name;
    ASSERT_EQ(file.values.size(), 8u * 8u * 3u) << name;
    // Value i belongs to pixel i / 3 and channel i % 3, both row-major. The tolerance of 0.05,
    // about 13 steps of 255, allows for the compression.
    for (size_t i = 0; i < file.values.size(); ++i)
      EXPECT_NEAR(file.values[i], image.pixels[i / 3][i % 3], 0.05f) << name << " value " << i;
  }
}

// The two refusals differ in kind: an extension that cannot be written is bad usage, while a
// folder that does not exist is bad input. The final listing covers both, so neither may leave a
// temporary file.
TEST(ImageWrite, RefusesOtherFormatsAndMissingFoldersLeavingNothing) {
  ScratchFolder folder;
  const lumisk_tool::RgbaImage image(1, 1);
  const auto [bitmap, bitmapStatus] =
      Failure([&] { lumisk_tool::WriteImage(folder.Path("out.bmp"), image); });
  EXPECT_NE(
      bitmap.find("out.bmp: the output must be a .png, .tif, .tiff, .jpg, .jpeg or .exr file"),
      std::string::npos);
  EXPECT_EQ(bitmapStatus, lumisk_tool::ExitStatus::kBadUsage);
  const std::string nowhere = folder.Path("no-such-folder/out.png");
  const auto [missing, missingStatus] = Failure([&] { lumisk_tool::WriteImage(nowhere, image); });
  EXPECT_EQ(missing.rfind(nowhere + ": cannot create a file in its folder", 0), 0u) << missing;
  EXPECT_EQ(missingStatus, lumisk_tool::ExitStatus::kBadInput);
  EXPECT_TRUE(folder.Names().empty());
}

TEST(PendingFile, AppearsOnlyOnCommitWithOrdinaryPermissions) {
  ScratchFolder folder;
  const std::string path = folder.Path("result.png");
  {
    // Goes out of scope without Commit, and its destructor must remove the temporary file. The
    // count of 1 inside the block shows that the file did lie in this folder.
    lumisk_tool::PendingFile abandoned(path);
    std::ofstream(abandoned.temporaryPath()) << "half written";
    EXPECT_EQ(folder.Names().size(), 1u);
  }
  EXPECT_TRUE(folder.Names().empty());

  // The mask belongs to the whole process and differs between users, so it is fixed for the test:
  // 0666 without 022 is the 0644 expected below. It is set before the PendingFile exists and
  // covers both creation and Commit.
  const mode_t mask = umask(022);
  {
    lumisk_tool::PendingFile file(path);
    std::ofstream(file.temporaryPath()) << "complete";
    file.Commit();
  }
  // Restored ahead of the assertions, since a failing ASSERT returns at once and would leave the
  // mask changed for later tests.
  umask(mask);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"result.png"});
  struct stat info = {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // st_mode also carries the file type, which the mask 0777 removes.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

}  // namespace
