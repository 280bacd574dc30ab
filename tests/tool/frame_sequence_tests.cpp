// Frame patterns, frame lists and the command line of a sequence, parsed
// without touching a file or the GPU.
#include <gtest/gtest.h>

#include "command_line.h"
#include "frame_list.h"
#include "frame_pattern.h"
#include "tool_error.h"

namespace {

using lumisk_tool::FramePath;
using lumisk_tool::ParseFramePattern;

// The usage error text fails with, or "" when it parses.
template <typename Parse>
std::string UsageError(Parse parse) {
  // Only a ToolError is turned into text; another exception goes on to the test framework and
  // fails the test.
  try {
    parse();
  } catch (const lumisk_tool::ToolError& error) {
    // Records a wrong status but carries on, so the caller still gets the message to compare.
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadUsage);
    return error.what();
  }
  // No expected message is a prefix of an empty string, so a case that parses by mistake fails in
  // the caller's check.
  return "";
}

TEST(FramePattern, NamesEachFrameAsOiiotoolDoes) {
  // The field's width is a minimum and the number is never cut: frame 7 at width 4 becomes 0007,
  // while 12345 keeps its five digits. In #@ the widths 4 and 1 add up to 5, so frame 5 becomes
  // 00005.
  const struct {
    const char* pattern;
    uint32_t frame;
    const char* path;
  } cases[] = {
      {"beauty.%04d.exr", 7, "beauty.0007.exr"},
      {"beauty.%04d.exr", 12345, "beauty.12345.exr"},  // padding is the least width
      {"beauty.%d.exr", 7, "beauty.7.exr"},
      {"beauty.%d.exr", 0, "beauty.0.exr"},
      {"beauty.%02d.exr", 3, "beauty.03.exr"},
      // oiiotool's counts: four digits a #, one an @, added up.
      {"beauty.#.exr", 7, "beauty.0007.exr"},
      {"beauty.#.exr", 42, "beauty.0042.exr"},
      {"beauty.##.exr", 42, "beauty.00000042.exr"},
      {"beauty.@.exr", 42, "beauty.42.exr"},
      {"beauty.@@@.exr", 5, "beauty.005.exr"},
      {"beauty.#@.exr", 5, "beauty.00005.exr"},
      {"shots/a_@@@@@_v2.tif", 120, "shots/a_00120_v2.tif"},
      {"%03d.png", 9, "009.png"},
  };
  for (const auto& c : cases) {
    const auto pattern = ParseFramePattern(c.pattern);
    // Must stop the test when no pattern is found, as the next line dereferences it.
    ASSERT_TRUE(pattern) << c.pattern;
    EXPECT_EQ(FramePath(*pattern, c.frame), c.path) << c.pattern;
  }
  // A name without a field is no error but an empty result. Plain digits such as 0007 do not count
  // as a field.
  for (const char* single : {"beauty.exr", "beauty.0007.exr", "d/x.tif"})
    EXPECT_FALSE(ParseFramePattern(single)) << single;
}

TEST(FramePattern, RefusesWhatIsNoFrameField) {
  // A width needs its leading zero, so %4d is refused where %04d is taken. A % that starts no
  // valid field is an error too, even as the last character, rather than part of the name.
  const struct {
    const char* pattern;
    const char* message;
  } cases[] = {
      {"a.%04d.%04d.exr", "a.%04d.%04d.exr: names more than one frame field"},
      {"a.#.%d.exr", "a.#.%d.exr: names more than one frame field"},
      {"a.%4d.exr", "a.%4d.exr: a frame field is %d or %0Nd"},
      {"a.%04x.exr", "a.%04x.exr: a frame field is %d or %0Nd"},
      {"a.%s.exr", "a.%s.exr: a frame field is %d or %0Nd"},
      {"a.exr%", "a.exr%: a frame field is %d or %0Nd"},
      {"a.%012d.exr", "a.%012d.exr: a frame field of 12 digits; at most 10"},
      // Four digits a #: what other tools write as four #s is 16 digits here.
      {"a.####.exr",
       "a.####.exr: a frame field of 16 digits; at most 10 (# stands for four digits, @ for one)"},
      {"a.###.exr", "a.###.exr: a frame field of 12 digits; at most 10"},
  };
  // Compares only the start of the message, so a row may leave out the closing hint about # and @.
  for (const auto& c : cases)
    EXPECT_EQ(UsageError([&] { ParseFramePattern(c.pattern); }).rfind(c.message, 0), 0u)
        << c.pattern;
}

TEST(FrameList, ListsRangesStepsAndSingleFrames) {
  // The end of a range is included only if a step lands on it: 1-9x3 stops at 7, since 10 is past
  // the end, while 1-10x3 reaches 10. The list is not sorted, as 5,1 shows.
  const struct {
    const char* text;
    std::vector<uint32_t> frames;
  } cases[] = {
      {"7", {7}},           {"1-4", {1, 2, 3, 4}},
      {"1-9x3", {1, 4, 7}}, {"1-10x3", {1, 4, 7, 10}},
      {"0-0", {0}},         {"1,5,10-12", {1, 5, 10, 11, 12}},
      {"5,1", {5, 1}},  // in the order given
  };
  for (const auto& c : cases) EXPECT_EQ(lumisk_tool::ParseFrameList(c.text), c.frames) << c.text;
}

TEST(FrameList, RefusesMalformedParts) {
  // The last two rows meet different limits. 2000000000 is refused as a number, before any
  // counting, while 999999999 is taken as a number and then fails because the range would make a
  // thousand million frames. A comma at the end leaves an empty part after it.
  const struct {
    const char* text;
    const char* message;
  } cases[] = {
      {"", "--frames: an empty part is not a frame"},
      {"1,,3", "--frames: an empty part is not a frame"},
      {"1,", "--frames: an empty part is not a frame"},
      {"10-1", "--frames: 10-1 runs backwards"},
      {"1-10x0", "--frames: 1-10x0 has a step of 0"},
      {"-3", "--frames: -3 is not a frame"},
      {"1-", "--frames: 1- is not a frame"},
      {"1-5x", "--frames: 1-5x is not a frame"},
      {"a", "--frames: a is not a frame"},
      {"1.5", "--frames: 1.5 is not a frame"},
      {"1-2000000000", "--frames: 1-2000000000 is not a frame"},
      {"0-999999999", "--frames: 0-999999999 makes more than 1000000 frames"},
  };
  for (const auto& c : cases) {
    const std::string message = UsageError([&] { lumisk_tool::ParseFrameList(c.text); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.text << " gave: " << message;
  }
}

lumisk_tool::Command Parse(std::vector<std::string> words) {
  // Put in front so that the cases can start at the subcommand. words is a copy, so a caller can
  // still index its own list afterwards.
  words.insert(words.begin(), "lumisk");
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return lumisk_tool::ParseCommandLine(int(argv.size()), argv.data());
}

TEST(SequenceCommandLine, TakesPatternsWithFrames) {
  // The three paths write their frame field in different ways, which is allowed: each path is a
  // pattern of its own.
  const auto command =
      Parse({"blur", "b.%04d.exr", "--coc", "c.#.exr", "--frames", "1-3,9", "-o", "o.%d.exr"});
  EXPECT_EQ(command.blur.frames, (std::vector<uint32_t>{1, 2, 3, 9}));
  EXPECT_FALSE(command.blur.quiet);
  // A still circle of confusion serves every frame of a moving colour.
  EXPECT_EQ(Parse({"blur", "b.%04d.exr", "--coc", "c.exr", "--frames", "1", "--quiet", "-o",
                   "o.%04d.exr"})
                .blur.quiet,
            true);
}

TEST(SequenceCommandLine, PatternsAndFramesComeTogether) {
  // The option and the patterns depend on each other: --frames needs a pattern among the names,
  // and then the output must be one as well. A malformed list or field keeps its own message here.
  // The last row has no --frames and checks that --quiet conflicts with --verbose.
  const struct {
    std::vector<std::string> words;
    const char* message;
  } cases[] = {
      {{"blur", "b.exr", "--coc", "c.exr", "--frames", "1-3", "-o", "o.exr"},
       "--frames needs frame patterns, such as beauty.%04d.exr"},
      {{"blur", "b.%04d.exr", "--coc", "c.exr", "--frames", "1-3", "-o", "o.exr"},
       "--output o.exr: with --frames the output is a frame pattern too"},
      {{"blur", "b.%04d.exr", "--coc", "c.exr", "--frames", "3-1", "-o", "o.%04d.exr"},
       "--frames: 3-1 runs backwards"},
      {{"blur", "b.%4d.exr", "--coc", "c.exr", "--frames", "1", "-o", "o.%04d.exr"},
       "b.%4d.exr: a frame field is %d or %0Nd"},
      {{"blur", "b.exr", "--coc", "c.exr", "--quiet", "--verbose", "-o", "o.exr"},
       "--quiet prints nothing, so it goes with neither --verbose nor --stats"},
  };
  for (const auto& c : cases) {
    const std::string message = UsageError([&] { Parse(c.words); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message;
  }
}

// Without --frames no name is a pattern, so files whose names hold @, # or %
// are read and written as they are named.
TEST(SequenceCommandLine, WithoutFramesEveryNameIsAFile) {
  // The names in the last row include 100%.exr and 50%4x.exr, which would be refused as malformed
  // fields if they were parsed as patterns.
  const struct {
    std::vector<std::string> words;
  } cases[] = {
      {{"blur", "render@2x.exr", "--coc", "coc.exr", "-o", "out@2x.png"}},
      {{"blur", "b.%04d.exr", "--coc", "c.#.exr", "-o", "o.%d.exr"}},
      {{"blur", "take#3.exr", "--coc", "100%.exr", "-o", "50%4x.exr"}},
  };
  for (const auto& c : cases) {
    const auto command = Parse(c.words);
    EXPECT_TRUE(command.blur.frames.empty());
    // Indexes count from blur at 0, so every row has to keep the colour at 1, the coc at 3 and the
    // output at 5.
    EXPECT_EQ(command.blur.colourPath, c.words[1]);
    EXPECT_EQ(command.blur.cocPath, c.words[3]);
    EXPECT_EQ(command.blur.outputPath, c.words[5]);
  }
}

}  // namespace
