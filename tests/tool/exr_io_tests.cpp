// EXR files through OpenEXR: what the tool reads from every layout it takes,
// the channel order it has always seen, and each compression it writes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>

#include "command_line.h"
#include "exr_files.h"
#include "image_files.h"
#include "image_io.h"
#include "result_file.h"
#include "scratch_folder.h"
#include "tool_error.h"

namespace {

using tool_test::ScratchFolder;

// Values half stores exactly, different for every pixel and channel.
std::vector<std::vector<float>> Planes(size_t channels, int pixels) {
  std::vector<std::vector<float>> planes(channels, std::vector<float>(pixels));
  // Channel c spans c - 1 to c - 0.25 in steps of an eighth, so no two channels share a value and
  // a swapped channel shows. Channel 1 at pixel 3 is 2 + 0.375 - 2 = 0.375. The pattern repeats
  // after seven pixels.
  for (size_t c = 0; c < channels; ++c)
    for (int i = 0; i < pixels; ++i) planes[c][i] = float(c + 1) + float(i % 7) / 8.0f - 2.0f;
  return planes;
}

// Writes each layout with OpenEXR itself and reads it back through the tool twice, once as colour
// and once as a single scalar channel. Both reads are compared with == and no tolerance, which is
// why a pairing that loses bits has to be skipped.
TEST(ExrRead, EveryLayoutTypeAndLosslessCompressionReadsExactly) {
  // Where a layout has alpha it comes last, because the checks below take names.back() and
  // planes.back() for it. The first name is the one the scalar read is expected to pick.
  const std::vector<std::vector<std::string>> layouts = {
      {"R", "G", "B"}, {"R", "G", "B", "A"}, {"Y"}, {"Y", "A"}};
  const Imf::Compression compressions[] = {Imf::NO_COMPRESSION,   Imf::RLE_COMPRESSION,
                                           Imf::ZIPS_COMPRESSION, Imf::ZIP_COMPRESSION,
                                           Imf::PIZ_COMPRESSION,  Imf::PXR24_COMPRESSION};
  const int width = 5, height = 3;
  ScratchFolder folder;
  for (const Imf::PixelType type : {Imf::HALF, Imf::FLOAT})
    for (const auto& names : layouts)
      for (const Imf::Compression compression : compressions) {
        // pxr24 rounds floats to 24 bits; halves it keeps.
        if (type == Imf::FLOAT && compression == Imf::PXR24_COMPRESSION) continue;
        SCOPED_TRACE(testing::Message() << "type " << type << ", " << names.size()
                                        << " channels, compression " << compression);
        // Every pass overwrites the same file, so the read has to follow its own write directly.
        const std::string path = folder.Path("in.exr");
        const auto planes = Planes(names.size(), width * height);
        tool_test::WriteExrChannels(path, width, height, names, planes, type, compression);
        const lumisk_tool::RgbaImage image = lumisk_tool::ReadColourImage(path);
        ASSERT_EQ(image.width, uint32_t(width));
        ASSERT_EQ(image.height, uint32_t(height));
        const bool alpha = names.back() == "A";
        EXPECT_EQ(image.storage.alpha, alpha);
        EXPECT_EQ(image.storage.type, type == Imf::HALF ? lumisk_tool::PixelType::kHalf
                                                        : lumisk_tool::PixelType::kFloat);
        for (int i = 0; i < width * height; ++i) {
          // A layout of one or two names is grey: its Y, plane 0, must appear in all three colour
          // channels. With three or four names, plane c is colour channel c, as the names are
          // listed R, G, B.
          for (int c = 0; c < 3; ++c)
            ASSERT_EQ(image.pixels[i][c], planes[names.size() <= 2 ? 0 : c][i]) << "pixel " << i;
          // A file without an A channel must read as fully opaque.
          ASSERT_EQ(image.pixels[i][3], alpha ? planes.back()[i] : 1.0f);
        }
        // With no channel named, the coc read takes R or Y, which is plane 0 in all four layouts.
        // OpenEXR keeps channels sorted by name, so simply taking the first stored one would give
        // A or B in most of them and fail here.
        const lumisk_tool::ScalarImage scalar =
            lumisk_tool::ReadScalarImage(path, lumisk_tool::CocChannel({}));
        EXPECT_EQ(scalar.values, planes[0]);
        EXPECT_FALSE(scalar.fromIntegers);
      }
}

// The colour channels go by their names, in whatever order the file stores
// them and whatever else it holds.
TEST(ExrRead, ColourChannelsGoByTheirNamesInAnyStoredOrder) {
  const std::vector<std::vector<std::string>> layouts = {{"B", "G", "R"},
                                                         {"A", "B", "G", "R"},
                                                         {"depth.Z", "R", "G", "B"},
                                                         {"B", "G", "R", "Z"},
                                                         {"a.R", "b.R", "R", "G", "B", "AR"}};
  ScratchFolder folder;
  for (const auto& names : layouts) {
    SCOPED_TRACE(testing::Message() << names.size() << " channels, the first stored " << names[0]);
    const std::string path = folder.Path("in.exr");
    // Pixel 1 of channel c holds c - 0.875, which is never 1. A stored channel therefore can't be
    // mistaken for the 1.0 expected of a missing alpha.
    const auto planes = Planes(names.size(), 2);
    tool_test::WriteExrChannels(path, 2, 1, names, planes, Imf::FLOAT, Imf::ZIP_COMPRESSION);
    const auto colour = lumisk_tool::ReadColourImage(path);
    const char* rgba[] = {"R", "G", "B", "A"};
    for (int c = 0; c < 4; ++c) {
      // Only a whole name counts: a.R, b.R and AR must not be taken for R or A. For B, G, R, Z,
      // red is found at index 2, so its expected value is planes[2][1] = 1.125, and A is not
      // found, so 1.0 is expected.
      const auto named = std::find(names.begin(), names.end(), rgba[c]);
      const float expected = named == names.end() ? 1.0f : planes[named - names.begin()][1];
      EXPECT_EQ(colour.pixels[1][c], expected) << rgba[c];
    }
  }
}

// A coc or depth file's channel goes by its name, whatever order the file
// stores them in: the only one, else the first of the usual names it holds.
TEST(ExrRead, TheCocOrDepthChannelIsChosenByName) {
  // Without a given name, the coc read prefers coc, Y, R, then Z, and the depth read Z, depth, Y,
  // then R. These usual names match in any case, as CoC and Depth show, while a name given by
  // option must match exactly, as FOO shows. A lone channel is taken whatever it is called, and a
  // given name wins over the usual ones. A layer's depth.Z serves as depth but not as coc.
  const struct {
    std::vector<std::string> stored;
    std::optional<std::string> named;  // --coc-channel and --depth-channel
    const char* coc;                   // the channel read, or the start of the refusal
    const char* depth;
  } cases[] = {
      {{"Z"}, {}, "Z", "Z"},
      {{"bar"}, {}, "bar", "bar"},
      {{"A", "Y"}, {}, "Y", "Y"},
      {{"A", "Z"}, {}, "Z", "Z"},
      {{"A", "coc"}, {}, "coc", "in.exr: has the channels A and coc, none of them named Z, depth"},
      {{"A", "CoC"}, {}, "CoC", "in.exr: has the channels A and CoC"},
      {{"B", "G", "R"}, {}, "R", "R"},
      {{"B", "G", "R", "Z"}, {}, "R", "Z"},
      {{"R", "Y"}, {}, "Y", "Y"},
      {{"Depth", "Y"}, {}, "Y", "Depth"},
      // Listed in the order the tool reads them: the unnamed layer first.
      {{"depth.Z", "x"},
       {},
       "in.exr: has the channels x and depth.Z, none of them named coc, Y, R "
       "or Z; name the one to use with --coc-channel",
       "depth.Z"},
      {{"u", "w"},
       {},
       "in.exr: has the channels u and w, none of them named coc, Y, R or Z; name the one to use "
       "with --coc-channel",
       "in.exr: has the channels u and w, none of them named Z, depth, Y or R; name the one to use "
       "with --depth-channel"},
      {{"bar", "foo"}, {"foo"}, "foo", "foo"},
      {{"bar", "foo", "coc", "Z"}, {"bar"}, "bar", "bar"},
      {{"bar", "foo"},
       {"FOO"},
       "in.exr: has no channel named FOO (--coc-channel); its channels are bar and foo",
       "in.exr: has no channel named FOO (--depth-channel); its channels are bar and foo"},
  };
  ScratchFolder folder;
  const std::string path = folder.Path("in.exr");
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored.size() << " channels, the first stored "
                                    << c.stored[0] << (c.named ? ", one named" : ""));
    const auto planes = Planes(c.stored.size(), 2);
    tool_test::WriteExrChannels(path, 2, 1, c.stored, planes, Imf::FLOAT, Imf::ZIP_COMPRESSION);
    // The same file is read both ways, so each case checks the two preference orders against
    // identical channels.
    const std::pair<const char*, lumisk_tool::ChannelChoice> choices[] = {
        {c.coc, lumisk_tool::CocChannel(c.named)}, {c.depth, lumisk_tool::DepthChannel(c.named)}};
    for (const auto& [expected, choice] : choices) {
      // This lookup decides what the case expects: a string that is one of the stored names means
      // a successful read of that channel, and anything else is the start of a refusal.
      const auto chosen = std::find(c.stored.begin(), c.stored.end(), std::string(expected));
      try {
        const auto scalar = lumisk_tool::ReadScalarImage(path, choice);
        // Must stay fatal and ahead of the next line, which would index past the planes if a read
        // succeeded where a refusal was expected.
        ASSERT_NE(chosen, c.stored.end()) << "read a channel where " << expected;
        EXPECT_EQ(scalar.values, planes[size_t(chosen - c.stored.begin())]) << expected;
      } catch (const lumisk_tool::ToolError& error) {
        // Reaching this point with a stored name expected means the tool refused a file it should
        // have read.
        EXPECT_EQ(chosen, c.stored.end()) << error.what();
        // The expected text starts with the bare file name, so folder.Path puts the folder in
        // front and gives the full path the message opens with. rfind from position 0 can match
        // only at the start, which makes this a prefix test that leaves the rest of the message
        // free.
        EXPECT_EQ(std::string(error.what()).rfind(folder.Path(expected), 0), 0u)
            << error.what() << "\n expected " << expected;
        EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadInput);
      }
    }
  }
}

TEST(ExrWrite, EachCompressionIsStoredAndLosslessOnesKeepEveryBit) {
  const uint32_t width = 64, height = 32;
  lumisk_tool::RgbaImage image(width, height);
  // A smooth frame that compresses, with the values a blur can leave.
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x)
      image.At(x, y) = {float(x) / width, std::sin(float(y) * 0.1f), 3.0f + float(x * y) / 97.0f,
                        1.0f};
  // Values that a plain == would misjudge: NaN equals nothing, and -0.0 equals 0.0 although its
  // sign bit differs.
  image.At(1, 1) = {std::nanf(""), std::numeric_limits<float>::infinity(), -0.0f, 1.0f};
  // 65504 is the largest finite half, so 262016 survives only if the file really stores 32-bit
  // floats. The same goes for 1e-30, which half would flush to zero.
  image.At(2, 1) = {-5.5f, 1e-30f, 65504.0f * 4, 1.0f};
  const struct {
    lumisk_tool::ExrCompression compression;
    Imf::Compression stored;
    bool lossless;
  } cases[] = {{lumisk_tool::ExrCompression::kNone, Imf::NO_COMPRESSION, true},
               {lumisk_tool::ExrCompression::kRle, Imf::RLE_COMPRESSION, true},
               {lumisk_tool::ExrCompression::kZips, Imf::ZIPS_COMPRESSION, true},
               {lumisk_tool::ExrCompression::kZip, Imf::ZIP_COMPRESSION, true},
               {lumisk_tool::ExrCompression::kPiz, Imf::PIZ_COMPRESSION, true},
               {lumisk_tool::ExrCompression::kPxr24, Imf::PXR24_COMPRESSION, false}};
  ScratchFolder folder;
  std::vector<uintmax_t> sizes;
  for (const auto& c : cases) {
    SCOPED_TRACE(lumisk_tool::NameOf(c.compression));
    // Each compression gets a file of its own, named after it.
    const std::string path = folder.Path(std::string(lumisk_tool::NameOf(c.compression)) + ".exr");
    lumisk_tool::WriteImage(path, image, c.compression);
    const tool_test::ExrLayout layout = tool_test::ReadExrLayout(path);
    EXPECT_EQ(layout.compression, c.stored);
    // OpenEXR lists channels by name, hence B before R. The image's storage was never marked as
    // having alpha, so no A is written although every pixel carries 1.0 there.
    EXPECT_EQ(layout.channels, (std::vector<std::string>{"B", "G", "R"}));
    EXPECT_EQ(layout.types, std::vector<Imf::PixelType>(3, Imf::FLOAT));
    // Sizes are collected in the order of the cases, and the check after the loop relies on it:
    // index 0 is no compression and index 3 is zip. Reordering the table would change what that
    // check compares.
    sizes.push_back(std::filesystem::file_size(path));
    const lumisk_tool::RgbaImage back = lumisk_tool::ReadColourImage(path);
    ASSERT_EQ(back.pixels.size(), image.pixels.size());
    for (size_t i = 0; i < image.pixels.size(); ++i)
      for (int ch = 0; ch < 3; ++ch) {
        const float written = image.pixels[i][ch], read = back.pixels[i][ch];
        // Only being NaN is required; the bits of the NaN may differ.
        if (std::isnan(written)) {
          EXPECT_TRUE(std::isnan(read));
        } else if (c.lossless) {
          // Comparing bytes catches a lost sign on -0.0, which == would let through.
          EXPECT_EQ(std::memcmp(&written, &read, sizeof(float)), 0) << written << " read " << read;
        } else if (std::isfinite(written)) {
          // pxr24 keeps 24 of a float's 32 bits, a relative error near 1.5e-5, well inside the
          // 1e-4 allowed. A written 3.0 may come back up to 0.0003 off. Infinity is left out
          // because its tolerance would be infinite too.
          EXPECT_NEAR(read, written, std::fabs(written) * 1e-4f + 1e-30f);
        }
      }
  }
  EXPECT_LT(sizes[3], sizes[0]) << "zip is not smaller than none";
}

// The tool's zlib level is chosen for speed; it may cost at most 2% of the
// size OpenEXR's own default level gives a textured, blurred-looking frame.
TEST(ExrWrite, ZipIsWithinTwoPercentOfOpenExrsDefaultLevel) {
  const int width = 384, height = 192;
  lumisk_tool::RgbaImage image(width, height);
  std::vector<std::vector<float>> planes(3, std::vector<float>(size_t(width) * height));
  // Smooth shading with a faint texture: what a blur leaves of a render.
  uint32_t state = 12345u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      for (int c = 0; c < 3; ++c) {
        // Unsigned arithmetic wraps at 32 bits, so from the fixed seed the sequence, and with it
        // both file sizes, is the same on every run.
        state = state * 1664525u + 1013904223u;
        const float shade =
            0.4f + 0.3f * std::sin(float(x) * 0.03f + float(c)) * std::cos(float(y) * 0.05f);
        // The top four bits give a step of 0 to 15, so the texture adds at most 15 / 4096, about
        // 0.0037, to a shade between 0.1 and 0.7. The high bits are used because the low bits of
        // such a generator repeat after few steps.
        planes[c][i] = shade + float(state >> 28) / 4096.0f;
        image.pixels[i][c] = planes[c][i];
      }
      image.pixels[i][3] = 1.0f;
    }
  ScratchFolder folder;
  lumisk_tool::WriteImage(folder.Path("tool.exr"), image, lumisk_tool::ExrCompression::kZip);
  // Same pixels, channels, type and compression as the tool's file, so that the sizes differ by
  // little more than the zlib level.
  tool_test::WriteExrChannels(folder.Path("default.exr"), width, height, {"R", "G", "B"}, planes,
                              Imf::FLOAT, Imf::ZIP_COMPRESSION);
  const double tool = double(std::filesystem::file_size(folder.Path("tool.exr")));
  const double openExr = double(std::filesystem::file_size(folder.Path("default.exr")));
  // If OpenEXR's file took 400000 bytes, the tool's could take up to 408000. A smaller file passes
  // as well.
  EXPECT_LE(tool, openExr * 1.02) << "OpenEXR's default level writes " << openExr << " bytes";
}

TEST(ExrWrite, TheResultWriterUsesTheCompressionAskedForAndZipByDefault) {
  ScratchFolder folder;
  const lumisk_tool::RgbaImage image(4, 4);
  // The compression argument is left out on purpose, so this checks the default of WriteResult
  // itself.
  lumisk_tool::WriteResult(folder.Path("default.exr"), image, ORBIQ::LUMISK_ENCODING_LINEAR);
  EXPECT_EQ(tool_test::ReadExrLayout(folder.Path("default.exr")).compression, Imf::ZIP_COMPRESSION);
  lumisk_tool::WriteResult(folder.Path("piz.exr"), image, ORBIQ::LUMISK_ENCODING_GAMMA,
                           lumisk_tool::ExrCompression::kPiz);
  EXPECT_EQ(tool_test::ReadExrLayout(folder.Path("piz.exr")).compression, Imf::PIZ_COMPRESSION);
}

TEST(ExrRead, DamagedFilesAreNamedAsUnreadable) {
  ScratchFolder folder;
  const std::string path = folder.Path("cut.exr");
  tool_test::WriteExrChannels(path, 16, 16, {"R", "G", "B"}, Planes(3, 256), Imf::FLOAT,
                              Imf::ZIP_COMPRESSION);
  // Pixel data follows the header in an EXR file, so cutting off the second half is certain to
  // lose some of it.
  std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2);
  try {
    lumisk_tool::ReadColourImage(path);
    // Reached only if the read returns without throwing, which would otherwise let the test pass
    // unnoticed.
    ADD_FAILURE() << "a cut file was read";
  } catch (const lumisk_tool::ToolError& error) {
    EXPECT_EQ(std::string(error.what()).rfind(path + ": cannot be read as an image: ", 0), 0u)
        << error.what();
    // The message has to stay on one line, even where the library's own error text is included in
    // it.
    EXPECT_EQ(std::string(error.what()).find('\n'), std::string::npos);
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadInput);
  }
}

// argv for lumisk blur with an output and the extra arguments.
lumisk_tool::Command Parse(const std::string& output, std::vector<std::string> extra) {
  std::vector<std::string> words = {"lumisk", "blur", "in.exr", "--coc", "coc.exr", "-o", output};
  words.insert(words.end(), extra.begin(), extra.end());
  // These pointers refer to the strings in words, so words must not change once they are
  // collected. It outlives the parse call.
  std::vector<const char*> argv;
  for (const std::string& word : words) argv.push_back(word.c_str());
  return lumisk_tool::ParseCommandLine(int(argv.size()), argv.data());
}

TEST(CompressionOption, NamesEachCompressionAndAppliesOnlyToExr) {
  EXPECT_EQ(Parse("out.exr", {}).blur.exrCompression, lumisk_tool::ExrCompression::kZip);
  // A PNG output still carries the zip default; only giving the option explicitly is refused, as
  // the cases below show.
  EXPECT_EQ(Parse("out.png", {}).blur.exrCompression, lumisk_tool::ExrCompression::kZip);
  for (const auto compression :
       {lumisk_tool::ExrCompression::kNone, lumisk_tool::ExrCompression::kRle,
        lumisk_tool::ExrCompression::kZips, lumisk_tool::ExrCompression::kZip,
        lumisk_tool::ExrCompression::kPiz, lumisk_tool::ExrCompression::kPxr24})
    EXPECT_EQ(
        Parse("out.EXR", {"--compression", lumisk_tool::NameOf(compression)}).blur.exrCompression,
        compression);
  // The first two names are valid compressions, so only the output's extension can cause their
  // refusal. The third has a valid output and fails on its name alone.
  const struct {
    std::string output, name, message;
  } refused[] = {
      {"out.png", "zip", "--compression applies only to an .exr output, not to out.png"},
      {"out.tif", "none", "--compression applies only to an .exr output, not to out.tif"},
      {"out.exr", "lzw", "lzw is not one of none, rle, zips, zip, piz, pxr24"},
  };
  for (const auto& c : refused) {
    try {
      Parse(c.output, {"--compression", c.name});
      ADD_FAILURE() << c.name << " for " << c.output << " was taken";
    } catch (const lumisk_tool::ToolError& error) {
      // The text may stand anywhere in the message, unlike the prefix tests above. The status is
      // bad usage, not bad input, as no file has been read yet.
      EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos) << error.what();
      EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadUsage);
    }
  }
}

}  // namespace
