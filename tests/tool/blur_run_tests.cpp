// lumisk blur run as a program on files the tests write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>

#include "exr_files.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "sum_bounds.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

// The magnitude is taken first because pow gives NaN for a negative base with a fractional
// exponent.
float Gamma(float v) {
  return std::pow(std::fabs(v), 1.0f / 2.2f);
}

// A width x height colour of three channels whose values differ per pixel and channel.
std::vector<float> Colours(int width, int height, float scale) {
  std::vector<float> values(size_t(width) * height * 3);
  // 7 and 13 share no factor, so the values step through all thirteen levels from 0 to scale
  // before repeating: with scale 1 they begin 0, 7/12, 1/12.
  for (size_t i = 0; i < values.size(); ++i) values[i] = scale * float((i * 7) % 13) / 12.0f;
  return values;
}

struct InputCase {
  // Serves as the file's name, whose extension goes with the format, and as the source of the
  // test's name.
  const char* name;
  TypeDesc type;
  bool flat;  // JPEG is lossy: a flat colour survives it
  // Allowed error of the gamma-encoded output, not of the stored value.
  float tolerance;
};

// Test names and listings show the case, not its bytes.
void PrintTo(const InputCase& c, std::ostream* out) {
  *out << c.name;
}

class BlurInputs : public testing::TestWithParam<InputCase> {};

// With a circle of confusion of 0 every pixel keeps its own colour, so the
// output is the input in linear light, gamma-encoded.
TEST_P(BlurInputs, SharpImageComesOutAsItsLinearColourGammaEncoded) {
  const InputCase& c = GetParam();
  ScratchFolder folder;
  const int width = 9, height = 5;
  std::vector<float> stored = Colours(width, height, 1.0f);
  // i % 3 is the channel, so each pixel is the same (0.15, 0.5, 0.85).
  if (c.flat)
    for (size_t i = 0; i < stored.size(); ++i) stored[i] = 0.15f + 0.35f * float(i % 3);
  ASSERT_TRUE(tool_test::WriteFile(folder.Path(c.name), width, height, 3, c.type, stored));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), width, height, 0.0f));

  const auto run =
      RunTool({"blur", c.name, "--coc", "coc.exr", "--encoding", "gamma", "-o", "out.exr"},
              folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  const auto out = tool_test::ReadFile(folder.Path("out.exr"));
  ASSERT_EQ(out.spec.width, width);
  ASSERT_EQ(out.spec.height, height);
  // Integer files are expected to be read as sRGB and decoded to linear light, floating-point ones
  // to be taken as linear already.
  const bool integers = !c.type.is_floating_point();
  const float top = c.type == TypeDesc::UINT16 ? 65535.0f : 255.0f;
  for (size_t i = 0; i < stored.size(); ++i) {
    // Rounds to the step the file can hold before decoding, so that the tolerance need not cover
    // it: 7/12 in 8 bits is 148.75, stored as 149, and the expectation starts from 149 / 255.
    const float linear =
        integers ? tool_test::DecodeSrgb(std::round(stored[i] * top) / top) : stored[i];
    EXPECT_NEAR(out.values[i], Gamma(linear), c.tolerance) << c.name << " value " << i;
  }
}

// The tolerances follow the formats' own losses: half floats keep about three digits, .hdr shares
// one exponent among the three channels, and JPEG is lossy even on a flat colour.
INSTANTIATE_TEST_SUITE_P(Formats, BlurInputs,
                         testing::Values(InputCase{"in.exr", TypeDesc::HALF, false, 1e-3f},
                                         InputCase{"in.hdr", TypeDesc::FLOAT, false, 0.02f},
                                         InputCase{"in.tif", TypeDesc::UINT16, false, 1e-4f},
                                         InputCase{"in.png", TypeDesc::UINT8, false, 1e-4f},
                                         InputCase{"in.jpg", TypeDesc::UINT8, true, 0.02f}),
                         [](const testing::TestParamInfo<InputCase>& param) {
                           // Drops the leading "in." since a test name may not contain a dot:
                           // in.exr gives exr.
                           return std::string(param.param.name).substr(3);
                         });

// The mirror of the input test: one float input, sharp everywhere, and the output format varies
// instead.
TEST(BlurOutputs, EachFormatHoldsTheGammaEncodedResult) {
  ScratchFolder folder;
  const int width = 6, height = 4;
  const std::vector<float> colour = Colours(width, height, 2.0f);  // up to 2: above 1 after gamma
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), width, height, 3, TypeDesc::FLOAT, colour));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), width, height, 0.0f));
  const struct {
    const char* name;
    TypeDesc type;
  } cases[] = {
      {"out.png", TypeDesc::UINT8}, {"out.tif", TypeDesc::UINT16}, {"out.exr", TypeDesc::FLOAT}};
  for (const auto& c : cases) {
    const auto run =
        RunTool({"blur", "in.exr", "--coc", "coc.exr", "--encoding", "gamma", "-o", c.name},
                folder.Path(""));
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const auto out = tool_test::ReadFile(folder.Path(c.name));
    EXPECT_EQ(out.spec.format, c.type) << c.name;
    ASSERT_EQ(out.spec.nchannels, 3) << c.name;
    ASSERT_EQ(out.values.size(), colour.size()) << c.name;
    // The integer that stands for 1.0 in the file; 0 marks floating point, where nothing is
    // rounded or clamped.
    const float top = c.type == TypeDesc::UINT8    ? 255.0f
                      : c.type == TypeDesc::UINT16 ? 65535.0f
                                                   : 0;
    for (size_t i = 0; i < colour.size(); ++i) {
      // The brightest input, 2, encodes to about 1.37: the EXR has to hold that value, while the
      // PNG and TIFF have to stop at 255 and 65535.
      const float encoded = Gamma(colour[i]);
      if (top == 0)
        EXPECT_NEAR(out.values[i], encoded, 1e-5f) << c.name << " value " << i;
      else  // one step of slack: the fixed point rounds before the encoding
        EXPECT_NEAR(out.values[i] * top, std::round(std::min(encoded, 1.0f) * top), 1.0f)
            << c.name << " value " << i;
    }
  }
}

// The radius at offset (a, b) whose footprint adds most to the centre's sums.
int MostHarmfulRadius(bool box, int a, int b, int maxRadius) {
  // A footprint of radius c covers offsets up to c on each axis, so no smaller radius reaches the
  // centre from here.
  const int nearest = std::max(a, b);
  // A box weighs the same all over and less the wider it is, so the smallest one that reaches does
  // the most harm.
  if (box) return nearest;
  int best = nearest;
  double most = 0.0;
  for (int c = nearest; c <= maxRadius; ++c) {
    // A tent is nearly nothing at its rim, so a wider one can add more. At offset (2, 2), radius 2
    // adds 1/81 = 0.0123, radius 3 adds 4/256 = 0.0156 and radius 4 adds 9/625 = 0.0144, which
    // makes 3 the answer.
    const double R = c + 1.0, adds = (R - a) * (R - b) / (R * R * R * R);
    if (adds > most) most = adds, best = c;
  }
  return best;
}

// A bright grey image whose radii make its centre pixel's sums as large as
// they can get: every output pixel is that grey unless a sum overflowed.
void WriteWorstNeighbourhood(const ScratchFolder& folder, bool box, int r, float grey) {
  // The smallest square in which the centre has neighbours at every offset up to r.
  const int side = 2 * r + 1;
  std::vector<float> coc(size_t(side) * side);
  // Offsets are taken from the centre pixel (r, r). At the corners only radius r is left to
  // choose, so the image's largest radius is r itself. The added half keeps each coc clear of the
  // whole number where the radius would change.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      coc[size_t(y) * side + x] =
          MostHarmfulRadius(box, std::abs(x - r), std::abs(y - r), r) + 0.5f;
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("coc.exr"), side, side, 1, TypeDesc::FLOAT, coc));
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), side, side, 3, TypeDesc::FLOAT,
                                   std::vector<float>(size_t(side) * side * 3, grey)));
}

// Every value of out.exr within tolerance of expected.
bool AllNear(const ScratchFolder& folder, float expected, float tolerance) {
  const auto out = tool_test::ReadFile(folder.Path("out.exr"));
  // The check for emptiness is needed because all_of holds for no values at all. A NaN fails the
  // comparison and so counts as not near.
  return !out.values.empty() && std::all_of(out.values.begin(), out.values.end(), [&](float v) {
    return std::fabs(v - expected) <= tolerance;
  });
}

int ReportedExponent(const std::string& verbose) {
  // Returns -1 when the line is absent, which callers must rule out before using the number. The
  // 15 skips the length of the searched text.
  const size_t at = verbose.find("scale exponent ");
  return at == std::string::npos ? -1 : std::stoi(verbose.substr(at + 15));
}

TEST(BlurDefaultScaleExponent, HoldsTheBrightestWorstCaseWhereOneMoreWouldOverflow) {
  const int r = 9;
  const float grey = 40.0f;
  // Only tent and box are tried, as their bound is tight: the image brings the sums so close to
  // the limit that doubling them must overflow.
  for (const char* precision : {"32", "64"})
    for (const char* footprint : {"tent", "box"}) {
      SCOPED_TRACE(testing::Message() << footprint << " at " << precision << " bits");
      ScratchFolder folder;
      WriteWorstNeighbourhood(folder, std::string(footprint) == "box", r, grey);
      const std::vector<std::string> common = {"blur",       "in.exr",  "--coc",       "coc.exr",
                                               "--variant",  footprint, "--precision", precision,
                                               "--encoding", "gamma",   "-o",          "out.exr"};
      // No --scale-exponent here, so the tool picks one; --verbose makes it print the choice.
      std::vector<std::string> chosen = common;
      chosen.push_back("--verbose");
      const auto run = RunTool(chosen, folder.Path(""));
      ASSERT_EQ(run.exitStatus, 0) << run.err;
      const int exponent = ReportedExponent(run.out);
      // Also stops on the -1 of a missing report, which would otherwise turn into a scale exponent
      // of 0 below.
      ASSERT_GT(exponent, 0) << run.out;
      EXPECT_NE(run.out.find("max radius 9 (from the image)"), std::string::npos) << run.out;
      EXPECT_NE(run.out.find("(chosen)"), std::string::npos) << run.out;
      EXPECT_TRUE(AllNear(folder, Gamma(grey), 1e-3f));

      // Same image and settings with the scale doubled. A wrong result here shows that the chosen
      // exponent was the largest that fits, not merely one that works.
      std::vector<std::string> above = common;
      above.insert(above.end(), {"--scale-exponent", std::to_string(exponent + 1)});
      const auto aboveRun = RunTool(above, folder.Path(""));
      // An exponent given by hand is obeyed even when the sums overflow, so the damage shows only
      // in the pixels.
      ASSERT_EQ(aboveRun.exitStatus, 0) << aboveRun.err;
      EXPECT_FALSE(AllNear(folder, Gamma(grey), 1e-3f));
    }
}

TEST(BlurDefaultScaleExponent, KeepsTheWidestFootprintsWhereASmallOneLosesThem) {
  ScratchFolder folder;
  const int side = 12;
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), side, side, 3, TypeDesc::FLOAT,
                                   std::vector<float>(side * side * 3, 0.6f)));
  // Radius 64 in a 12 x 12 image: every footprint covers the whole frame, and a flat colour must
  // still come out unchanged.
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), side, side, 64.0f));
  const auto run = RunTool({"blur", "in.exr", "--coc", "coc.exr", "--variant", "tent", "--encoding",
                            "gamma", "-o", "out.exr"},
                           folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The tool's own choice must not bring the warning that the small exponent brings below.
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(AllNear(folder, Gamma(0.6f), 2e-3f));
  // 2^16 / 65^4 rounds to 0: no pixel adds anything and the output is not a colour.
  const auto small = RunTool({"blur", "in.exr", "--coc", "coc.exr", "--variant", "tent",
                              "--encoding", "gamma", "--scale-exponent", "16", "-o", "out.exr"},
                             folder.Path(""));
  // The rounding loss is a warning, not a refusal: the run still succeeds and writes its output.
  ASSERT_EQ(small.exitStatus, 0) << small.err;
  EXPECT_NE(small.err.find("lumisk: warning: at scale exponent 16 the rims of tent footprints of "
                           "radius 64 round to nothing"),
            std::string::npos)
      << small.err;
  EXPECT_FALSE(AllNear(folder, Gamma(0.6f), 0.1f));
}

// 65^4 is 17850625, so 2^23 over it is 0.47 and rounds to 0, while 2^24 gives 0.94 and rounds to
// 1: the rims need an exponent of at least 24. A full tent's weights add up to about 2^e, and 5000
// * 2^24 is about 8.4e10, far beyond 32 bits.
TEST(BlurDefaultScaleExponent, WarnsWhenNoExponentServesBothEnds) {
  ScratchFolder folder;
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), 4, 4, 3, TypeDesc::FLOAT,
                                   std::vector<float>(48, 5000.0f)));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), 4, 4, 64.0f));
  const auto run = RunTool({"blur", "in.exr", "--coc", "coc.exr", "--variant", "tent",
                            "--precision", "32", "-o", "out.exr"},
                           folder.Path(""));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.err.find("no exponent keeps both them and the sums of the brightest channel, 5000"),
            std::string::npos)
      << run.err;
}

TEST(BlurStats, PrintsTheFrameSizeDeviceTimeAndHeadroom) {
  ScratchFolder folder;
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), 12, 7, 3, TypeDesc::FLOAT, Colours(12, 7, 1.0f)));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), 12, 7, 2.5f));
  const auto run = RunTool(
      {"blur", "in.exr", "--coc", "coc.exr", "--variant", "block", "--stats", "-o", "out.png"},
      folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The engine the test runs on, named as --stats names it, then its time.
  const std::string prefix = "block frame 12 x 7 on ";
  ASSERT_EQ(run.out.rfind(prefix, 0), 0u) << run.out;
  // The prefix holds no colon, so the first one ends the engine's name, and the time in
  // milliseconds follows it.
  const std::string engine = run.out.substr(prefix.size(), run.out.find(": ") - prefix.size());
  EXPECT_TRUE(engine == "vulkan" || engine.starts_with("cpu, ")) << engine;
  EXPECT_GT(std::stod(run.out.substr(run.out.find(": ") + 2)), 0.0) << run.out;
  EXPECT_NE(run.out.find(" ms\n"), std::string::npos) << run.out;
  // The headroom is the bound's own: log2 of the largest sum over the worst case.
  const size_t line = run.out.find("scale exponent ");
  ASSERT_NE(line, std::string::npos) << run.out;
  const int exponent = std::stoi(run.out.substr(line + 15));
  // Cut at the exponent's line, so that the headroom found is the one printed with it.
  const std::string rest = run.out.substr(line);
  const std::string headroom = "(chosen), 64-bit sums: headroom ";
  ASSERT_NE(rest.find(headroom), std::string::npos) << run.out;
  // Repeats by hand what the tool has to derive from the files, then asks the library's own bound
  // for the worst case.
  ORBIQ::SumBounds bounds;
  bounds.footprint = ORBIQ::LUMISK_FOOTPRINT_BLOCK;
  bounds.radii.set(2);  // coc 2.5 everywhere: radius 2, which is also --max-radius
  bounds.maxRadius = 2;
  // Colours reaches its scale of 1 at value 11, where 77 % 13 is 12.
  bounds.brightest = 1.0;
  // The numerator is 2^63 - 1, the largest signed 64-bit sum. Each unit of headroom is one more
  // doubling the sums could take.
  const double expected = std::log2(9223372036854775807.0 / ORBIQ::WorstCaseSum(bounds, exponent));
  EXPECT_NEAR(std::stod(rest.substr(rest.find(headroom) + headroom.size())), expected, 1e-3)
      << run.out;
  // Below 0 the worst case would not fit, and the chosen exponent would be too large.
  EXPECT_GE(expected, 0.0);
}

TEST(BlurDepth, ThinLensRadiusSetsTheFootprint) {
  // 50 mm at f/2 on a 1 mm sensor 25 pixels wide, focused at 2 m: a point at
  // distance D gets the radius K (1 - 2 / D) with K = 0.5 F^2 / (N (S - F)) * 25 / 0.001.
  const double K = 0.5 * 0.05 * 0.05 / (2.0 * (2.0 - 0.05)) * 25 / 0.001;
  // The radius formula solved for D. K is about 8.01, which puts the point about 3.63 m away,
  // behind the focus.
  const double distance = 2.0 / (1.0 - 3.6 / K);  // radius 3.6: a box 7 pixels wide
  ScratchFolder folder;
  const int side = 25, centre = 12;
  // Black and exactly in focus everywhere else, so that the single red pixel is the only one to
  // spread and the only source of red.
  std::vector<float> colour(side * side * 3, 0.0f), depth(side * side, 2.0f);
  colour[(centre * side + centre) * 3] = 1.0f;
  depth[centre * side + centre] = float(distance);
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), side, side, 3, TypeDesc::FLOAT, colour));
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("z.exr"), side, side, 1, TypeDesc::FLOAT, depth));
  // Depth and focus distance are in metres, focal length and sensor width in millimetres. The
  // limit of 8 lies above the radius, so it does not shape the result.
  const auto run = RunTool({"blur", "in.exr", "--depth", "z.exr", "--focus-distance", "2",
                            "--f-number", "2", "--focal-length", "50", "--sensor-width", "1",
                            "--variant", "box", "--max-radius", "8", "-o", "out.exr"},
                           folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const auto out = tool_test::ReadFile(folder.Path("out.exr"));
  ASSERT_EQ(out.values.size(), colour.size());
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      // Radius 3.6 counts as 3 whole pixels, not 4, and a box fills its square up to the corners.
      const bool inside = std::abs(x - centre) <= 3 && std::abs(y - centre) <= 3;
      // Compares with exactly 0: outside the box no red may arrive at all, and inside it even a
      // small share must show.
      EXPECT_EQ(out.values[(y * side + x) * 3] > 0.0f, inside) << x << ", " << y;
    }
}

}  // namespace
