// What lumisk blur makes of inputs a careless user or a faulty renderer
// hands it: files that are no regular files, colours that are not finite or
// absurdly bright, channels in unexpected orders, offset windows, names that
// look like frame patterns, malformed settings in the environment and scale
// exponents that cannot hold the frame. Each is decided, said and, where the
// run goes on, kept to what the user asked for.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>

#include "exr_files.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;
using tool_test::ToolRun;

// Side of the square frames. Window corners, sample counts and value indices below are derived
// from it.
constexpr int kSide = 8;

// A file that cannot be opened gives an empty string, so a comparison of two results means
// something only after runs whose exit statuses were checked.
std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Colours in 0..1 that differ per pixel and channel.
std::vector<float> Colours(int side) {
  std::vector<float> values(size_t(side) * side * 3);
  // 7 and 13 share no factor, so thirteen neighbours differ: 0, 7/12, 1/12, 8/12 and so on. The
  // largest is exactly 1, which the overflow messages below name as the brightest channel.
  for (size_t i = 0; i < values.size(); ++i) values[i] = float((i * 7) % 13) / 12.0f;
  return values;
}

// Radii that differ per pixel, with fractions, up to 4.
std::vector<float> Radii(int side) {
  std::vector<float> values(size_t(side) * side);
  // Gives 0, 2.5, 0.5, 3, 1, 3.5, 1.5, 4, 2 and then repeats. The period of 9 does not divide a
  // row of 8, so rows differ as well.
  for (size_t i = 0; i < values.size(); ++i) values[i] = float((i * 5) % 9) / 2.0f;
  return values;
}

// A failing ASSERT returns only from this helper, not from the test that called it. The test body
// therefore asks HasFailure after the files are prepared. WriteScalar works the same way.
void WriteColour(const ScratchFolder& folder, const std::string& name,
                 const std::vector<float>& values, int side = kSide) {
  ASSERT_TRUE(tool_test::WriteFile(folder.Path(name), side, side, 3, TypeDesc::FLOAT, values));
}

void WriteScalar(const ScratchFolder& folder, const std::string& name,
                 const std::vector<float>& values, int side = kSide) {
  ASSERT_TRUE(tool_test::WriteFile(folder.Path(name), side, side, 1, TypeDesc::FLOAT, values));
}

// in.exr and coc.exr, ordinary ones.
void WriteInputs(const ScratchFolder& folder, int side = kSide) {
  WriteColour(folder, "in.exr", Colours(side), side);
  WriteScalar(folder, "coc.exr", Radii(side), side);
}

// in.exr with one value replaced: channel c of pixel (x, y).
void WriteColourWith(const ScratchFolder& folder, int x, int y, int c, float value) {
  std::vector<float> colours = Colours(kSide);
  // For example, channel 1 of pixel (2, 1) is value (1 * 8 + 2) * 3 + 1 = 31.
  colours[(size_t(y) * kSide + x) * 3 + c] = value;
  WriteColour(folder, "in.exr", colours);
  WriteScalar(folder, "coc.exr", Radii(kSide));
}

// The usual command line with extra options at its end. It relies on in.exr and coc.exr being in
// the folder the tool runs in, and the failure checks rely on its output name, out.exr.
std::vector<std::string> Blur(std::vector<std::string> more = {}) {
  std::vector<std::string> words = {"blur", "in.exr", "--coc", "coc.exr", "-o", "out.exr"};
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// The output of another run in the same folder, under its own name.
std::string OutputOf(const ScratchFolder& folder, std::vector<std::string> words) {
  // The output option is added here, so words must come without one. Each call overwrites
  // reference.exr, and a test may read that file afterwards for its pixel values. Variables set
  // for the case still apply to this run.
  words.insert(words.end(), {"-o", "reference.exr"});
  const ToolRun run = RunTool(words, folder.Path(""));
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  return Bytes(folder.Path("reference.exr"));
}

// One row of the table. The test sets environment, calls prepare for the files and arguments, runs
// lumisk once, compares exitStatus and message, and then calls check if there is one. message
// needs only the start of the line, so long or variable endings may be left out.
struct InputFault {
  const char* name;
  // Writes the case's files; returns lumisk's arguments.
  std::function<std::vector<std::string>(const ScratchFolder&)> prepare;
  int exitStatus;
  // How a line of standard error starts after "lumisk: "; empty: nothing is said.
  std::string message;
  std::function<void(const ScratchFolder&, const ToolRun&)> check = nullptr;
  std::vector<std::pair<const char*, std::string>> environment = {};  // for prepare and the run
};

void PrintTo(const InputFault& fault, std::ostream* out) {
  *out << fault.name;
}

// A colour value that is refused, named with its pixel and channel.
InputFault Refused(const char* name, int x, int y, int c, float value, const std::string& shown) {
  // Static, so the lambda below need not hold it. The other arguments are captured by value,
  // because the lambda runs long after this function has returned.
  static const char* const kChannels[] = {"red", "green", "blue"};
  return {name,
          [=](const ScratchFolder& folder) {
            WriteColourWith(folder, x, y, c, value);
            return Blur();
          },
          1,
          "in.exr: pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") holds " + shown +
              " in " + kChannels[c] + "; colours must be finite and at most 1e+08 in magnitude"};
}

// The input files are ordinary ones, so the variable alone decides the result. Its exit status is
// 2, where faults in the files give 1. The value is used twice: quoted in the expected message and
// set in the environment.
InputFault BadTileLimit(const char* name, const std::string& value) {
  return {name,
          [](const ScratchFolder& folder) {
            WriteInputs(folder);
            return Blur();
          },
          2,
          "LUMISK_TILE_LIMIT_BYTES: \"" + value + "\" is not a whole number of bytes above 0",
          nullptr,
          {{"LUMISK_TILE_LIMIT_BYTES", value}}};
}

// The number after "overflow by " in text, or NaN.
double OverflowBits(const std::string& text) {
  const size_t at = text.find("overflow by ");
  // 12 is the length of the searched text, so the parse starts at the number, and stod stops at
  // the first character that is not part of it. The NaN for a missing text fails a later
  // EXPECT_NEAR instead of throwing.
  return at == std::string::npos ? std::nan("") : std::stod(text.substr(at + 12));
}

// Shared by the colour, coc and depth cases. It must be defined above the table: objects like
// these in one source file are initialised in the order of their definitions, and the table copies
// this string.
const std::string kDeepImage =
    "deep.exr: is a deep image, several samples a pixel; lumisk reads flat images only: "
    "flatten it first";

// Each row changes one thing in an otherwise ordinary run, so the result can be put down to that
// thing. Rows that succeed mostly compare out.exr with a second run on plainer inputs that should
// mean the same.
const InputFault kInputFaults[] = {
    // No decoder sees them: /dev/zero reads forever, a pipe blocks its opener.
    {"CocIsACharacterDevice",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       return std::vector<std::string>{"blur", "in.exr", "--coc", "/dev/zero", "-o", "out.exr"};
     },
     1, "/dev/zero: is a character device, not an image file"},
    {"ColourIsANamedPipe",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       // Nothing ever writes to this pipe, so a plain open for reading would wait until the test's
       // time limit.
       EXPECT_EQ(mkfifo(folder.Path("pipe.exr").c_str(), 0600), 0);
       return std::vector<std::string>{"blur", "pipe.exr", "--coc", "coc.exr", "-o", "out.exr"};
     },
     1, "pipe.exr: is a named pipe, not an image file"},
    {"DepthIsAFolder",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       fs::create_directory(folder.Path("z.exr"));
       return std::vector<std::string>{"blur", "in.exr", "--depth", "z.exr", "--focus-distance",
                                       "2",    "-o",     "out.exr"};
     },
     1, "z.exr: is a folder, not an image file"},
    Refused("NanColour", 2, 1, 1, std::nanf(""), "nan"),
    Refused("PlusInfinity", 0, 0, 0, std::numeric_limits<float>::infinity(), "inf"),
    Refused("MinusInfinity", 3, 2, 2, -std::numeric_limits<float>::infinity(), "-inf"),
    Refused("OneStrayPixelOf1e38", 5, 6, 0, 1e38f, "1e+38"),
    Refused("OneStrayPixelOfFltMax", 7, 7, 1, FLT_MAX, "3.4028235e+38"),
    Refused("JustBeyondTheLimit", 1, 0, 0, std::nextafter(1e8f, 2e8f), "100000008"),
    Refused("JustBeyondMinusTheLimit", 1, 0, 2, -std::nextafter(1e8f, 2e8f), "-100000008"),
    // A pixel at the limit, kept sharp, changes no other pixel's output
    // beyond the fixed point's rounding: the scale still resolves the rest.
    {"APixelAtTheLimitLeavesTheRestOfTheFrame",
     [](const ScratchFolder& folder) {
       std::vector<float> colours = Colours(kSide), radii = Radii(kSide);
       // Radius 0 keeps the bright pixel from being spread over its neighbours, which would change
       // them for a good reason and hide what is tested.
       radii[0] = 0.0f;
       WriteColour(folder, "dim.exr", colours);
       // Changed after dim.exr is written, so the two colour files differ in this one value: red
       // of pixel (0, 0).
       colours[0] = 1e8f;
       WriteColour(folder, "in.exr", colours);
       WriteScalar(folder, "coc.exr", radii);
       return Blur();
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       // The returned bytes are not needed; the call is for reference.exr, which is read as floats
       // below because the two outputs may differ slightly.
       OutputOf(folder, {"blur", "dim.exr", "--coc", "coc.exr"});
       const auto bright = tool_test::ReadFile(folder.Path("out.exr"));
       const auto dim = tool_test::ReadFile(folder.Path("reference.exr"));
       ASSERT_EQ(bright.values.size(), dim.values.size());
       ASSERT_FALSE(bright.values.empty());
       // Shows that the bright value got through. Had it been clamped or dropped, the comparison
       // of the other pixels would prove nothing.
       EXPECT_GT(bright.values[0], 1e7f);
       // Starts at 3 to skip the three channels of pixel (0, 0).
       for (size_t i = 3; i < dim.values.size(); ++i)
         EXPECT_NEAR(bright.values[i], dim.values[i], 1e-5f) << "value " << i;
     }},
    // Alpha is blurred as a channel: it is held to the colours' limits.
    {"AlphaIsNaN",
     [](const ScratchFolder& folder) {
       std::vector<float> alpha(kSide * kSide, 1.0f);
       // Pixel (5, 2), at index 2 * 8 + 5 = 21. The colours are ordinary, so a check of red, green
       // and blue alone would miss it.
       alpha[size_t(2) * kSide + 5] = std::nanf("");
       const std::vector<float> grey(kSide * kSide, 0.5f);
       tool_test::WriteExrChannels(folder.Path("in.exr"), kSide, kSide, {"R", "G", "B", "A"},
                                   {grey, grey, grey, alpha}, Imf::HALF, Imf::ZIP_COMPRESSION);
       WriteScalar(folder, "coc.exr", Radii(kSide));
       return Blur();
     },
     1, "in.exr: pixel (5, 2) holds nan in alpha; colours must be finite and at most 1e+08"},
    // Channels are stored sorted, A before coc: the coc is the one named so.
    {"CocOfAlphaAndCoc",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "in.exr", Colours(kSide));
       // A holds radius 1 everywhere, a usable coc, so reading the wrong channel would still
       // succeed and only the output would tell.
       tool_test::WriteExrChannels(folder.Path("coc.exr"), kSide, kSide, {"A", "coc"},
                                   {std::vector<float>(kSide * kSide, 1.0f), Radii(kSide)},
                                   Imf::FLOAT, Imf::ZIP_COMPRESSION);
       WriteScalar(folder, "plain.exr", Radii(kSide));
       WriteScalar(folder, "ones.exr", std::vector<float>(kSide * kSide, 1.0f));
       return Blur();
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       const std::string out = Bytes(folder.Path("out.exr"));
       // Comes first in meaning too: it shows that a uniform radius of 1 gives another picture.
       // Without that, the equality below would hold whichever channel was read.
       EXPECT_NE(out, OutputOf(folder, {"blur", "in.exr", "--coc", "ones.exr"}));
       EXPECT_EQ(out, OutputOf(folder, {"blur", "in.exr", "--coc", "plain.exr"}));
     }},
    {"CocOfUnnamedChannels",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "in.exr", Colours(kSide));
       // Both channels hold the same radii, and the file is refused all the same: the names
       // decide, not the content.
       tool_test::WriteExrChannels(folder.Path("coc.exr"), kSide, kSide, {"u", "v"},
                                   {Radii(kSide), Radii(kSide)}, Imf::FLOAT, Imf::ZIP_COMPRESSION);
       return Blur();
     },
     1,
     "coc.exr: has the channels u and v, none of them named coc, Y, R or Z; name the one to use "
     "with --coc-channel"},
    {"CocChannelNamed",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "in.exr", Colours(kSide));
       // The radii are in the second channel and ones in the first, so ignoring the option and
       // taking the first would give a different output.
       tool_test::WriteExrChannels(folder.Path("coc.exr"), kSide, kSide, {"u", "v"},
                                   {std::vector<float>(kSide * kSide, 1.0f), Radii(kSide)},
                                   Imf::FLOAT, Imf::ZIP_COMPRESSION);
       WriteScalar(folder, "plain.exr", Radii(kSide));
       return Blur({"--coc-channel", "v"});
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       EXPECT_EQ(Bytes(folder.Path("out.exr")),
                 OutputOf(folder, {"blur", "in.exr", "--coc", "plain.exr"}));
     }},
    {"CocChannelNamedButMissing",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "in.exr", Colours(kSide));
       tool_test::WriteExrChannels(folder.Path("coc.exr"), kSide, kSide, {"u", "v"},
                                   {Radii(kSide), Radii(kSide)}, Imf::FLOAT, Imf::ZIP_COMPRESSION);
       return Blur({"--coc-channel", "w"});
     },
     1, "coc.exr: has no channel named w (--coc-channel); its channels are u and v"},
    // R, G and B come first in the file's order; the depth is Z.
    {"DepthIsItsZ",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "in.exr", Colours(kSide));
       std::vector<float> depth(kSide * kSide);
       // Depths 2, 2.5, 3, 3.5 and 4 in turn. With the focus at 3 the frame has pixels in front of
       // it, on it and behind it.
       for (size_t i = 0; i < depth.size(); ++i) depth[i] = 2.0f + float(i % 5) * 0.5f;
       const std::vector<float> other(kSide * kSide, 0.5f);
       // The colour channels hold a constant 0.5, which would also pass as a depth. The comparison
       // with plain.exr is what shows that Z was read.
       tool_test::WriteExrChannels(folder.Path("z.exr"), kSide, kSide, {"B", "G", "R", "Z"},
                                   {other, other, other, depth}, Imf::FLOAT, Imf::ZIP_COMPRESSION);
       WriteScalar(folder, "plain.exr", depth);
       return std::vector<std::string>{"blur", "in.exr", "--depth", "z.exr", "--focus-distance",
                                       "3",    "-o",     "out.exr"};
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       EXPECT_EQ(
           Bytes(folder.Path("out.exr")),
           OutputOf(folder, {"blur", "in.exr", "--depth", "plain.exr", "--focus-distance", "3"}));
     }},
    {"CocOutsideTheColoursDataWindow",
     [](const ScratchFolder& folder) {
       const std::vector<float> colours = Colours(kSide);
       std::vector<std::vector<float>> planes(3, std::vector<float>(kSide * kSide));
       // Turns interleaved pixels into one plane per channel, as the EXR writer takes them: value
       // 3 * i + c goes to entry i of plane c.
       for (size_t i = 0; i < planes[0].size(); ++i)
         for (int c = 0; c < 3; ++c) planes[c][i] = colours[3 * i + c];
       // A window's corners are both inside it, hence the - 1: x runs from 10 to 17 and y from 20
       // to 27. The coc has the same size but starts at the origin, so comparing sizes alone would
       // accept it.
       tool_test::WriteExrInWindows(folder.Path("in.exr"),
                                    {{10, 20, 10 + kSide - 1, 20 + kSide - 1}, {0, 0, 39, 39}},
                                    {"R", "G", "B"}, planes);
       WriteScalar(folder, "coc.exr", Radii(kSide));
       return Blur();
     },
     1, "coc.exr: its data window starts at (0, 0), but in.exr's at (10, 20)"},
    // The output's windows are the colour's, its pixels those of the same
    // frame at the origin.
    {"WindowsAreKeptInTheOutput",
     [](const ScratchFolder& folder) {
       const std::vector<float> colours = Colours(kSide);
       std::vector<std::vector<float>> planes(3, std::vector<float>(kSide * kSide));
       for (size_t i = 0; i < planes[0].size(); ++i)
         for (int c = 0; c < 3; ++c) planes[c][i] = colours[3 * i + c];
       // The data covers x from -3 to 4 and y from 5 to 12, while the display window is 0 to 19 by
       // 0 to 11. It so overhangs on the left and at the bottom, and clipping to the display
       // window would lose pixels.
       const tool_test::ExrWindows windows = {{-3, 5, -3 + kSide - 1, 5 + kSide - 1},
                                              {0, 0, 19, 11}};
       tool_test::WriteExrInWindows(folder.Path("in.exr"), windows, {"R", "G", "B"}, planes);
       // The coc has to share the colour's window, or the run would be refused as in the case
       // above.
       tool_test::WriteExrInWindows(folder.Path("coc.exr"), windows, {"coc"}, {Radii(kSide)});
       WriteColour(folder, "plain.exr", colours);
       WriteScalar(folder, "plain-coc.exr", Radii(kSide));
       return Blur();
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       const tool_test::ExrWindows expected = {{-3, 5, -3 + kSide - 1, 5 + kSide - 1},
                                               {0, 0, 19, 11}};
       EXPECT_EQ(tool_test::ReadExrWindows(folder.Path("out.exr")), expected);
       OutputOf(folder, {"blur", "plain.exr", "--coc", "plain-coc.exr"});
       // Pixel values and not bytes are compared, since the two headers hold different windows.
       EXPECT_EQ(tool_test::ReadFile(folder.Path("out.exr")).values,
                 tool_test::ReadFile(folder.Path("reference.exr")).values);
     }},
    // Deep files, with a renderer's Z and without, are no image the blur takes.
    {"ColourIsADeepImage",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       tool_test::WriteDeepExr(folder.Path("deep.exr"), kSide, kSide, {"R", "G", "B", "A", "Z"});
       return std::vector<std::string>{"blur", "deep.exr", "--coc", "coc.exr", "-o", "out.exr"};
     },
     1, kDeepImage},
    {"CocIsADeepImage",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       tool_test::WriteDeepExr(folder.Path("deep.exr"), kSide, kSide, {"coc"});
       return std::vector<std::string>{"blur", "in.exr", "--coc", "deep.exr", "-o", "out.exr"};
     },
     1, kDeepImage},
    {"DepthIsADeepImage",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       tool_test::WriteDeepExr(folder.Path("deep.exr"), kSide, kSide, {"A", "Z", "ZBack"});
       return std::vector<std::string>{"blur", "in.exr", "--depth", "deep.exr", "--focus-distance",
                                       "2",    "-o",     "out.exr"};
     },
     1, kDeepImage},
    // Without --frames no name is a frame pattern.
    {"NamesWithAtHashAndPercent",
     [](const ScratchFolder& folder) {
       WriteColour(folder, "render@2x.exr", Colours(kSide));
       WriteScalar(folder, "coc#1.exr", Radii(kSide));
       return std::vector<std::string>{"blur", "render@2x.exr", "--coc", "coc#1.exr",
                                       "-o",   "out%d.exr"};
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       // ReadFile gives an empty spec for a file it cannot read, so the width also shows that the
       // output exists under exactly this name, with %d left as it is.
       EXPECT_EQ(tool_test::ReadFile(folder.Path("out%d.exr")).spec.width, kSide);
     }},
    // With it, # stands for four digits and @ for one, as in oiiotool.
    {"HashIsFourDigitsAndAtOne",
     [](const ScratchFolder& folder) {
       // The files carry the padded numbers the patterns must produce for frame 7: # gives 0007,
       // @@@ gives 007, and @@ in the output gives 07.
       WriteColour(folder, "b.0007.exr", Colours(kSide));
       WriteScalar(folder, "c.007.exr", Radii(kSide));
       return std::vector<std::string>{"blur", "b.#.exr", "--coc",    "c.@@@.exr", "--frames",
                                       "7",    "-o",      "o.@@.exr", "--quiet"};
     },
     0, "",
     [](const ScratchFolder& folder, const ToolRun&) {
       EXPECT_EQ(tool_test::ReadFile(folder.Path("o.07.exr")).spec.width, kSide);
     }},
    BadTileLimit("TileLimitOfLetters", "abc"),
    BadTileLimit("TileLimitEmpty", ""),
    BadTileLimit("TileLimitInScientificNotation", "1e6"),
    BadTileLimit("TileLimitNegative", "-5"),
    BadTileLimit("TileLimitOfZero", "0"),
    BadTileLimit("TileLimitBeyond64Bits", "99999999999999999999"),
    BadTileLimit("TileLimitWithASign", "+4096"),
    // 40 x 40 pixels at radius 4 take 86528 bytes a grid: 40000 make tiles
    // on the device, which alone has the limit.
    {"TileLimitTilesTheFrameAsBefore",
     [](const ScratchFolder& folder) {
       WriteInputs(folder, 40);
       return Blur({"--verbose", "--device", "vulkan"});
     },
     0,
     "",
     [](const ScratchFolder& folder, const ToolRun& run) {
       // Makes sure that the limit did split the frame. Otherwise the comparison below would set
       // one untiled run against another. The line is looked for in the output of a run with
       // --verbose.
       EXPECT_NE(run.out.find("tiles: "), std::string::npos) << run.out;
       // A child process inherits the variables, so the limit has to go before the reference run.
       // The Environment object still restores the earlier state when the test ends.
       unsetenv("LUMISK_TILE_LIMIT_BYTES");
       EXPECT_EQ(Bytes(folder.Path("out.exr")),
                 OutputOf(folder, {"blur", "in.exr", "--coc", "coc.exr"}));
     },
     {{"LUMISK_TILE_LIMIT_BYTES", "40000"}}},
    // Colours up to 1 overflow 32-bit sums at 2^31: the warning says by as
    // much as --stats's headroom falls short, and the output shows it.
    {"AGivenExponentThatOverflowsIsAWarning",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       return Blur({"--precision", "32", "--scale-exponent", "31", "--stats"});
     },
     0,
     "warning: at scale exponent 31 the worst-case 32-bit sums of octagon footprints for the "
     "brightest channel, 1, overflow by ",
     [](const ScratchFolder& folder, const ToolRun& run) {
       const size_t at = run.out.find("headroom ");
       ASSERT_NE(at, std::string::npos) << run.out;
       // 9 is the length of the searched text. A negative headroom is the number of bits by which
       // the sums do not fit.
       const double headroom = std::stod(run.out.substr(at + 9));
       EXPECT_LT(headroom, -1.0);
       // The warning gives the same quantity with the opposite sign: a headroom of -3 must read as
       // an overflow by 3.
       EXPECT_NEAR(OverflowBits(run.err), -headroom, 0.006) << run.err;
       const auto out = tool_test::ReadFile(folder.Path("out.exr"));
       // Written as the negation of being in range so that NaN, for which every comparison is
       // false, counts as out of range too.
       EXPECT_TRUE(std::any_of(out.values.begin(), out.values.end(), [](float v) {
         return !(v >= -1e-3f && v <= 1.001f);
       })) << "means of colours in 0..1 stayed in 0..1: nothing overflowed";
     }},
    {"StrictMakesItAnError",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       // The exponent is the one of the case before. With --strict the same finding starts with
       // the input's name in place of the word warning, ends the run with status 1 and leaves no
       // output.
       return Blur({"--precision", "32", "--scale-exponent", "31", "--strict"});
     },
     1,
     "in.exr: at scale exponent 31 the worst-case 32-bit sums of octagon footprints for the "
     "brightest channel, 1, overflow by "},
    {"AGivenExponentThatFitsIsNoWarning",
     [](const ScratchFolder& folder) {
       WriteInputs(folder);
       // Eleven below the exponent that overflows, so the sums are 2^11 = 2048 times smaller. The
       // empty message demands a silent standard error, and --strict would turn a warning into a
       // failure.
       return Blur({"--precision", "32", "--scale-exponent", "20", "--strict"});
     },
     0, ""},
    // A named pipe where the pipeline cache's file goes is passed over, not waited on.
    {"PipelineCacheFileIsANamedPipe",
     [](const ScratchFolder& folder) {
       // This case needs a run of its own during preparation, so that lumisk itself picks the
       // cache file's name. The variables below are already set by then.
       WriteInputs(folder);
       // The pipeline cache is the device's.
       const ToolRun first = RunTool(Blur({"--device", "vulkan"}), folder.Path(""));
       EXPECT_EQ(first.exitStatus, 0) << first.err;
       // Removed so that the check at the end can only find an output of the second run.
       fs::remove(folder.Path("out.exr"));
       int pipes = 0;
       for (const auto& entry : fs::directory_iterator(folder.Path("cache/lumisk"))) {
         fs::remove(entry.path());
         // The pipe takes the name of the file just removed, which puts it where the next run
         // looks for its cache.
         EXPECT_EQ(mkfifo(entry.path().c_str(), 0600), 0);
         ++pipes;
       }
       // Guards the setup: if the first run had left no cache file, no pipe would be in place and
       // the case would pass without testing anything.
       EXPECT_EQ(pipes, 1);
       return Blur({"--device", "vulkan"});
     },
     0,
     "",
     [](const ScratchFolder& folder, const ToolRun& run) {
       EXPECT_FALSE(run.timedOut);
       EXPECT_EQ(tool_test::ReadFile(folder.Path("out.exr")).spec.width, kSide);
     },
     {{"XDG_CACHE_HOME", "cache"}, {"LUMISK_VK_PIPELINE_CACHE", "1"}}},
};

// Sets variables for one scope, the folder's path in place of a relative value.
class Environment {
 public:
  Environment(const std::vector<std::pair<const char*, std::string>>& values,
              const ScratchFolder& folder) {
    for (const auto& [name, value] : values) {
      // The pointer may stop being valid once setenv changes the variable, so the text is copied
      // on the next line. nullopt keeps a variable that was not set apart from one that was empty.
      const char* before = std::getenv(name);
      saved_.push_back({name, before ? std::optional<std::string>(before) : std::nullopt});
      // The only variable here that holds a path. It is resolved against the scratch folder, so
      // that the cache ends up there and is removed with it.
      const bool relative = std::string(name) == "XDG_CACHE_HOME";
      setenv(name, relative ? folder.Path(value).c_str() : value.c_str(), 1);
    }
  }
  ~Environment() {
    // A variable that did not exist before is removed, not set to an empty string, which a program
    // can tell apart.
    for (const auto& [name, value] : saved_)
      if (value)
        setenv(name, value->c_str(), 1);
      else
        unsetenv(name);
  }
  // A copy would restore the variables a second time, possibly over a change made since then.
  Environment(const Environment&) = delete;
  Environment& operator=(const Environment&) = delete;

 private:
  std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

class InputFaults : public testing::TestWithParam<InputFault> {};

TEST_P(InputFaults, AreDecidedAndSaid) {
  const InputFault& fault = GetParam();
  ScratchFolder folder;
  // Must come before prepare, since a case may run lumisk while preparing. It lasts to the end of
  // the test, so check sees the variables as well.
  const Environment environment(fault.environment, folder);
  const std::vector<std::string> arguments = fault.prepare(folder);
  // Stops here when a file could not be written or a check inside prepare failed; the run's result
  // would say nothing about the case.
  ASSERT_FALSE(HasFailure());
  // The time limit turns a run that blocks on a pipe or reads without end into a failure instead
  // of a hanging test.
  const ToolRun run =
      tool_test::RunningTool(arguments, folder.Path("")).Finish(std::chrono::seconds(120));
  ASSERT_FALSE(run.timedOut) << "the run did not end";
  EXPECT_EQ(run.exitStatus, fault.exitStatus) << run.err;
  if (fault.message.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    // The added line break lets the first line match like any later one, and the one in the
    // pattern ties the message to the start of a line. Other lines may stand before or after it.
    EXPECT_NE(("\n" + run.err).find("\nlumisk: " + fault.message), std::string::npos) << run.err;
  }
  // A refusal must be a single line, with no second complaint from a library, and must leave no
  // output, not even a partial one. The cases that fail all name their output out.exr.
  if (fault.exitStatus != 0) {
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_FALSE(fs::exists(folder.Path("out.exr")));
  }
  if (fault.check) fault.check(folder, run);
}

// The table's names become test names, so they have to be distinct and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, InputFaults, testing::ValuesIn(kInputFaults),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
