// lumisk blur on files as renderers write them: one EXR of colour, alpha and
// depth; Blender's multilayer EXR with its passes; RGB beside a depth file;
// grey and alpha; a coc file of alpha and coc; a PNG of straight alpha. Each
// is blurred sharp (its depth at the focus distance, its coc 0), so the
// output must hold the input's colour and alpha, in the channels, names,
// pixel type and header the input had. Overscan is kept and blurred whole.
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfStandardAttributes.h>
#include <OpenEXR/ImfStringAttribute.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "exr_files.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using tool_test::ExrPlane;
using tool_test::RunTool;
using tool_test::ScratchFolder;

constexpr int kWidth = 7, kHeight = 5;
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr float kFocus = 3.0f;  // metres: a depth there has a coc of 0

// Values half holds exactly, different for each pixel and channel.
std::vector<float> Ramp(int channel) {
  std::vector<float> values(kPixels);
  for (size_t i = 0; i < kPixels; ++i) values[i] = float((i * 3 + size_t(channel) * 5) % 16) / 8;
  return values;
}

// 0, 1/4, 1/2, 3/4 and 1 in turn.
std::vector<float> Alpha() {
  std::vector<float> values(kPixels);
  for (size_t i = 0; i < kPixels; ++i) values[i] = float(i % 5) / 4;
  return values;
}

// Colour premultiplied by Alpha, as an EXR holds it.
std::vector<float> Premultiplied(int channel) {
  std::vector<float> values = Ramp(channel);
  const std::vector<float> alpha = Alpha();
  for (size_t i = 0; i < kPixels; ++i) values[i] *= alpha[i];
  return values;
}

std::vector<float> Uniform(float value) {
  return std::vector<float>(kPixels, value);
}

// A render's header: the colour space, the frame's timecode and rate, the
// camera, the renderer's own attribute, and a layout of its own (tiles,
// PIZ, bottom-up) that the output does not take.
Imf::Header RenderHeader(int frame, bool tiled) {
  Imf::Header header(kWidth, kHeight);
  Imf::addChromaticities(header, Imf::Chromaticities({0.713f, 0.293f}, {0.165f, 0.830f},
                                                     {0.128f, 0.044f}, {0.32168f, 0.33767f}));
  Imf::addTimeCode(header, Imf::TimeCode(1, 2, 3, frame));
  Imf::addFramesPerSecond(header, Imf::Rational(24, 1));
  Imf::addOwner(header, "lumisk tests");
  Imf::addWorldToCamera(header, Imath::M44f().setTranslation(Imath::V3f(1, 2, 3)));
  header.insert("cycles/version", Imf::StringAttribute("4.1.0"));
  header.compression() = Imf::PIZ_COMPRESSION;
  header.lineOrder() = Imf::DECREASING_Y;
  if (tiled) header.setTileDescription(Imf::TileDescription(4, 4));
  return header;
}

Imf::Header PlainHeader() {
  return Imf::Header(kWidth, kHeight);
}

void ExpectRenderHeader(const Imf::Header& header, int frame) {
  const Imf::Header render = RenderHeader(frame, false);
  ASSERT_TRUE(Imf::hasChromaticities(header));
  EXPECT_EQ(Imf::chromaticitiesAttribute(header).value(),
            Imf::chromaticitiesAttribute(render).value());
  ASSERT_TRUE(Imf::hasTimeCode(header));
  EXPECT_EQ(Imf::timeCodeAttribute(header).value(), Imf::timeCodeAttribute(render).value());
  ASSERT_TRUE(Imf::hasFramesPerSecond(header));
  EXPECT_EQ(double(Imf::framesPerSecondAttribute(header).value()), 24.0);
  ASSERT_TRUE(Imf::hasOwner(header));
  EXPECT_EQ(Imf::ownerAttribute(header).value(), "lumisk tests");
  ASSERT_TRUE(Imf::hasWorldToCamera(header));
  EXPECT_EQ(Imf::worldToCameraAttribute(header).value(),
            Imf::worldToCameraAttribute(render).value());
  const auto* renderer = header.findTypedAttribute<Imf::StringAttribute>("cycles/version");
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->value(), "4.1.0");
  // The output's own layout: the tool's default compression, top-down scanlines.
  EXPECT_EQ(header.compression(), Imf::ZIP_COMPRESSION);
  EXPECT_EQ(header.lineOrder(), Imf::INCREASING_Y);
  EXPECT_FALSE(header.hasTileDescription());
}

// An output channel and the values it must hold.
struct Expected {
  std::string name;
  Imf::PixelType type;
  std::vector<float> values;
};

struct Layout {
  const char* name;
  // Writes the case's inputs; returns the blur's arguments before -o.
  std::function<std::vector<std::string>(const ScratchFolder&)> write;
  std::vector<Expected> channels;  // every channel of out.exr, as OpenEXR sorts them
  bool renderHeader;               // out.exr carries RenderHeader(1)'s attributes
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.name;
}

std::vector<std::string> Depth(const std::string& colour, const std::string& depth) {
  return {"blur", colour, "--depth", depth, "--focus-distance", std::to_string(kFocus)};
}

std::vector<std::string> Coc(const std::string& colour, const std::string& coc) {
  return {"blur", colour, "--coc", coc};
}

std::vector<Expected> Rgba(const std::string& layer, Imf::PixelType type) {
  return {{layer + "A", type, Alpha()},
          {layer + "B", type, Premultiplied(2)},
          {layer + "G", type, Premultiplied(1)},
          {layer + "R", type, Premultiplied(0)}};
}

const Layout kLayouts[] = {
    {"RgbaAndZInOneFile",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(folder.Path("render.exr"), RenderHeader(1, true),
                               {{"R", Imf::HALF, Premultiplied(0)},
                                {"G", Imf::HALF, Premultiplied(1)},
                                {"B", Imf::HALF, Premultiplied(2)},
                                {"A", Imf::HALF, Alpha()},
                                {"Z", Imf::FLOAT, Uniform(kFocus)}});
       return Depth("render.exr", "render.exr");
     },
     Rgba("", Imf::HALF), true},
    {"BlenderMultilayerWithPasses",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(folder.Path("blender.exr"), RenderHeader(1, false),
                               {{"ViewLayer.Combined.R", Imf::HALF, Premultiplied(0)},
                                {"ViewLayer.Combined.G", Imf::HALF, Premultiplied(1)},
                                {"ViewLayer.Combined.B", Imf::HALF, Premultiplied(2)},
                                {"ViewLayer.Combined.A", Imf::HALF, Alpha()},
                                {"ViewLayer.Depth.Z", Imf::FLOAT, Uniform(kFocus)},
                                // Taken for the depth, its Z would blur the frame.
                                {"ViewLayer.Normal.X", Imf::FLOAT, Uniform(0.6f)},
                                {"ViewLayer.Normal.Y", Imf::FLOAT, Uniform(0.0f)},
                                {"ViewLayer.Normal.Z", Imf::FLOAT, Uniform(0.8f)}});
       return Depth("blender.exr", "blender.exr");
     },
     Rgba("ViewLayer.Combined.", Imf::HALF), true},
    {"RgbWithADepthFile",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(
           folder.Path("rgb.exr"), RenderHeader(1, false),
           {{"R", Imf::FLOAT, Ramp(0)}, {"G", Imf::FLOAT, Ramp(1)}, {"B", Imf::FLOAT, Ramp(2)}});
       tool_test::WriteExrFile(folder.Path("depth.exr"), PlainHeader(),
                               {{"Z", Imf::FLOAT, Uniform(kFocus)}});
       return Depth("rgb.exr", "depth.exr");
     },
     {{"B", Imf::FLOAT, Ramp(2)}, {"G", Imf::FLOAT, Ramp(1)}, {"R", Imf::FLOAT, Ramp(0)}},
     true},
    {"GreyWithAlpha",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(folder.Path("grey.exr"), RenderHeader(1, false),
                               {{"Y", Imf::HALF, Premultiplied(0)}, {"A", Imf::HALF, Alpha()}});
       tool_test::WriteExrFile(folder.Path("coc.exr"), PlainHeader(),
                               {{"coc", Imf::FLOAT, Uniform(0.0f)}});
       return Coc("grey.exr", "coc.exr");
     },
     {{"A", Imf::HALF, Alpha()},
      {"B", Imf::HALF, Premultiplied(0)},
      {"G", Imf::HALF, Premultiplied(0)},
      {"R", Imf::HALF, Premultiplied(0)}},
     true},
    {"CocFileOfAlphaAndCoc",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(folder.Path("rgba.exr"), RenderHeader(1, false),
                               {{"R", Imf::FLOAT, Premultiplied(0)},
                                {"G", Imf::FLOAT, Premultiplied(1)},
                                {"B", Imf::FLOAT, Premultiplied(2)},
                                {"A", Imf::FLOAT, Alpha()}});
       // Taken for the coc, its A would blur the frame by 2 pixels.
       tool_test::WriteExrFile(folder.Path("coc.exr"), PlainHeader(),
                               {{"A", Imf::FLOAT, Uniform(2.0f)}, {"coc", Imf::FLOAT, Uniform(0)}});
       return Coc("rgba.exr", "coc.exr");
     },
     Rgba("", Imf::FLOAT), true},
    {"FloatColourWrittenHalf",
     [](const ScratchFolder& folder) {
       tool_test::WriteExrFile(folder.Path("rgba.exr"), RenderHeader(1, false),
                               {{"R", Imf::FLOAT, Premultiplied(0)},
                                {"G", Imf::FLOAT, Premultiplied(1)},
                                {"B", Imf::FLOAT, Premultiplied(2)},
                                {"A", Imf::FLOAT, Alpha()},
                                {"Z", Imf::FLOAT, Uniform(kFocus)}});
       std::vector<std::string> words = Depth("rgba.exr", "rgba.exr");
       words.insert(words.end(), {"-d", "half"});
       return words;
     },
     Rgba("", Imf::HALF), true},
    // PNG stores straight alpha: an EXR of it holds the colour premultiplied,
    // in linear light.
    {"PngOfStraightAlphaToExr",
     [](const ScratchFolder& folder) {
       std::vector<float> stored;
       for (size_t i = 0; i < kPixels; ++i)
         for (int c = 0; c < 4; ++c) stored.push_back(c < 3 ? Ramp(c)[i] / 2 : Alpha()[i]);
       EXPECT_TRUE(tool_test::WriteFile(folder.Path("straight.png"), kWidth, kHeight, 4,
                                        OIIO::TypeDesc::UINT8, stored));
       tool_test::WriteExrFile(folder.Path("coc.exr"), PlainHeader(),
                               {{"coc", Imf::FLOAT, Uniform(0.0f)}});
       return Coc("straight.png", "coc.exr");
     },
     [] {
       const auto eightBit = [](float v) { return std::round(v * 255) / 255; };
       std::vector<float> alpha = Alpha();
       std::transform(alpha.begin(), alpha.end(), alpha.begin(), eightBit);
       std::vector<Expected> channels = {{"A", Imf::FLOAT, alpha}};
       for (int c : {2, 1, 0}) {
         std::vector<float> linear = Ramp(c);
         for (size_t i = 0; i < kPixels; ++i)
           linear[i] = tool_test::DecodeSrgb(eightBit(linear[i] / 2)) * alpha[i];
         channels.push_back({std::string(1, "RGB"[c]), Imf::FLOAT, linear});
       }
       return channels;
     }(),
     false},
};

class RenderFiles : public testing::TestWithParam<Layout> {};

TEST_P(RenderFiles, ComeOutWithTheirChannelsNamesPixelTypeAndHeader) {
  const Layout& layout = GetParam();
  ScratchFolder folder;
  std::vector<std::string> words = layout.write(folder);
  words.insert(words.end(), {"-o", "out.exr"});
  const auto run = RunTool(words, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const tool_test::ExrFile out = tool_test::ReadExrFile(folder.Path("out.exr"));
  ASSERT_EQ(out.planes.size(), layout.channels.size());
  for (size_t c = 0; c < out.planes.size(); ++c) {
    const Expected& expected = layout.channels[c];
    SCOPED_TRACE(expected.name);
    EXPECT_EQ(out.planes[c].name, expected.name);
    EXPECT_EQ(out.planes[c].type, expected.type);
    // Half's precision, which the output's pixel type may round to.
    for (size_t i = 0; i < kPixels; ++i)
      EXPECT_NEAR(out.planes[c].values[i], expected.values[i], 1e-3f) << "pixel " << i;
  }
  if (layout.renderHeader) ExpectRenderHeader(out.header, 1);
}

INSTANTIATE_TEST_SUITE_P(Layouts, RenderFiles, testing::ValuesIn(kLayouts),
                         [](const testing::TestParamInfo<Layout>& param) {
                           return std::string(param.param.name);
                         });

// Straight alpha in, straight alpha out: where alpha is above 0 the colour
// comes back as stored, where it is 0 no colour is left.
TEST(RenderFiles, APngOfStraightAlphaComesBackStraight) {
  ScratchFolder folder;
  std::vector<float> stored;
  for (size_t i = 0; i < kPixels; ++i)
    for (int c = 0; c < 4; ++c) stored.push_back(c < 3 ? Ramp(c)[i] / 2 : Alpha()[i]);
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("straight.png"), kWidth, kHeight, 4,
                                   OIIO::TypeDesc::UINT8, stored));
  tool_test::WriteExrFile(folder.Path("coc.exr"), PlainHeader(),
                          {{"coc", Imf::FLOAT, Uniform(0.0f)}});
  const auto run =
      RunTool({"blur", "straight.png", "--coc", "coc.exr", "-o", "out.png"}, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const tool_test::FileImage out = tool_test::ReadStoredFile(folder.Path("out.png"));
  EXPECT_EQ(out.spec.format, OIIO::TypeDesc::UINT8);
  ASSERT_EQ(out.spec.channelnames, (std::vector<std::string>{"R", "G", "B", "A"}));
  ASSERT_EQ(out.values.size(), stored.size());
  for (size_t i = 0; i < kPixels; ++i) {
    const float alpha = stored[i * 4 + 3];
    for (int c = 0; c < 4; ++c) {
      const float expected = c == 3 || alpha > 0 ? std::round(stored[i * 4 + c] * 255) : 0.0f;
      EXPECT_NEAR(out.values[i * 4 + c] * 255, expected, 1.0f) << "pixel " << i << " channel " << c;
    }
  }
}

// Each frame of a sequence takes its own header, its own timecode with it.
TEST(RenderFiles, EachFrameOfASequenceKeepsItsOwnHeader) {
  ScratchFolder folder;
  for (int frame : {1, 2}) {
    const std::string name = "render." + std::to_string(frame) + ".exr";
    tool_test::WriteExrFile(folder.Path(name), RenderHeader(frame, false),
                            {{"R", Imf::HALF, Ramp(0)},
                             {"G", Imf::HALF, Ramp(1)},
                             {"B", Imf::HALF, Ramp(2)},
                             {"Z", Imf::FLOAT, Uniform(kFocus)}});
  }
  std::vector<std::string> words = Depth("render.%d.exr", "render.%d.exr");
  words.insert(words.end(), {"--frames", "1-2", "--quiet", "-o", "out.%d.exr"});
  const auto run = RunTool(words, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (int frame : {1, 2}) {
    SCOPED_TRACE(frame);
    ExpectRenderHeader(
        tool_test::ReadExrFile(folder.Path("out." + std::to_string(frame) + ".exr")).header, frame);
  }
}

// A data window beyond the display window, as a render with overscan writes
// it, is blurred whole: the light of a pixel outside the frame reaches into
// it, as it does through a lens, and both windows are kept.
TEST(RenderFiles, OverscanIsBlurredWholeAndKept) {
  const int overscan = 4;
  const tool_test::ExrWindows windows = {
      {-overscan, -overscan, kWidth - 1 + overscan, kHeight - 1 + overscan},
      {0, 0, kWidth - 1, kHeight - 1}};
  const int width = kWidth + 2 * overscan, height = kHeight + 2 * overscan;
  std::vector<float> red(size_t(width) * height, 0.0f);
  red[size_t(height / 2) * width + 1] = 100.0f;  // 3 pixels left of the frame
  const std::vector<float> coc(red.size(), 3.0f), dark(red.size(), 0.0f);
  ScratchFolder folder;
  tool_test::WriteExrInWindows(folder.Path("overscan.exr"), windows, {"R", "G", "B"},
                               {red, dark, dark});
  tool_test::WriteExrInWindows(folder.Path("coc.exr"), windows, {"coc"}, {coc});
  // The same pixels in a frame of their own, all of it shown.
  const tool_test::ExrWindows whole = {{0, 0, width - 1, height - 1},
                                       {0, 0, width - 1, height - 1}};
  tool_test::WriteExrInWindows(folder.Path("whole.exr"), whole, {"R", "G", "B"}, {red, dark, dark});
  tool_test::WriteExrInWindows(folder.Path("whole-coc.exr"), whole, {"coc"}, {coc});
  for (const auto& [in, cocFile, out] :
       {std::tuple{"overscan.exr", "coc.exr", "out.exr"},
        std::tuple{"whole.exr", "whole-coc.exr", "reference.exr"}}) {
    const auto run = RunTool({"blur", in, "--coc", cocFile, "-o", out}, folder.Path(""));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
  }
  EXPECT_EQ(tool_test::ReadExrWindows(folder.Path("out.exr")), windows);
  const tool_test::ExrFile out = tool_test::ReadExrFile(folder.Path("out.exr"));
  const tool_test::ExrFile reference = tool_test::ReadExrFile(folder.Path("reference.exr"));
  ASSERT_EQ(out.planes.size(), 3u);
  EXPECT_EQ(out.planes[2].name, "R");
  EXPECT_EQ(out.planes[2].values, reference.planes[2].values);
  // The frame's first column, level with the light, holds some of it.
  EXPECT_GT(out.planes[2].values[size_t(height / 2) * width + overscan], 0.5f);
}

}  // namespace
