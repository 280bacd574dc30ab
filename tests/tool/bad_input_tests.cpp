// lumisk blur refusing what it cannot blur: one line on standard error that
// names the culprit, an exit status by its kind, and no file left behind. The
// refusals come before any engine starts, so these run once.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <limits>

#include "exr_files.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

// One row of the table below: a command line and the refusal it has to meet. Rows are filled by
// position, so a new field has to go in the same place in each of them.
struct BadInput {
  const char* what;
  // File names in here are relative to the scratch folder handed to RunTool, and the messages
  // repeat them as typed.
  std::vector<std::string> arguments;
  std::string message;  // what standard error's one line starts with
  // 1 where a file or folder is at fault, a layer the file lacks included; 2 where an option's
  // value is out of range whatever the files hold.
  int exitStatus;
};

// The files every bad-input case starts from: a good colour and coc, 4 x 3.
void WriteGoodInputs(const ScratchFolder& folder) {
  // A failed ASSERT ends only this helper, not the test that called it, which goes on already
  // marked as failed. The 36 values are 4 x 3 pixels of 3 channels.
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), 4, 3, 3, TypeDesc::FLOAT,
                                   std::vector<float>(36, 0.5f)));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), 4, 3, 1.0f));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("depth.exr"), 4, 3, 2.0f));
  // One row short of in.exr, to serve both as a coc and as a depth of the wrong size.
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("small.exr"), 4, 2, 1.0f));
  // Neither channel is R, G, B or Y, which leaves nothing to blur. The expected message lists
  // depth ahead of normal, not in the order given here.
  tool_test::WriteExrChannels(folder.Path("passes.exr"), 4, 3, {"normal.X", "depth.Z"},
                              std::vector<std::vector<float>>(2, std::vector<float>(12, 0.5f)),
                              Imf::FLOAT, Imf::ZIP_COMPRESSION);
  // Two complete sets of R, G and B, so that a run without --layer has no single choice.
  const std::vector<std::string> views = {"left.Combined.R",  "left.Combined.G",
                                          "left.Combined.B",  "right.Combined.R",
                                          "right.Combined.G", "right.Combined.B"};
  tool_test::WriteExrChannels(folder.Path("views.exr"), 4, 3, views,
                              std::vector<std::vector<float>>(6, std::vector<float>(12, 0.5f)),
                              Imf::HALF, Imf::ZIP_COMPRESSION);
  // Its size matches in.exr, so the integer pixel type is the one thing wrong with it as a coc.
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("coc8.png"), 4, 3, 1, TypeDesc::UINT8,
                                   std::vector<float>(12, 0.5f)));
  // One pixel past the limit of 16384; a height of 1 keeps the file small.
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("wide.exr"), 16385, 1, 3, TypeDesc::HALF,
                                   std::vector<float>(16385 * 3, 0.5f)));
  // As wide as wide.exr, so that the pair agrees in size and only the limit is left to refuse it.
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("wide-coc.exr"), 16385, 1, 0.0f));
  std::vector<float> depth(12, 2.0f);
  // Index 6 is 1 * 4 + 2 in rows of four: the pixel (2, 1) that the message names.
  depth[6] = -1.0f;
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("bad-depth.exr"), 4, 3, 1, TypeDesc::FLOAT, depth));
  // The stream is a temporary that closes at the end of the statement, so the text is written out
  // before the tool runs.
  std::ofstream(folder.Path("junk.png")) << "no image here";
  std::ofstream(folder.Path("junk-coc.exr")) << "no image here either";
  std::vector<float> infinite(36, 0.5f);
  infinite[0] = std::numeric_limits<float>::infinity();
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("infinite.exr"), 4, 3, 3, TypeDesc::FLOAT, infinite));
}

TEST(BlurBadInput, OneLineNamingTheCulpritAnExitStatusAndNoOutputFile) {
  const std::vector<std::string> coc = {"--coc", "coc.exr"};
  // Completes the --depth cases. The negative lens parameter case goes without it because it gives
  // --focus-distance itself.
  const std::vector<std::string> lens = {"--focus-distance", "3"};
  auto blur = [](std::string colour, std::vector<std::string> rest) {
    std::vector<std::string> words = {"blur", colour, "-o", "out.png"};
    words.insert(words.end(), rest.begin(), rest.end());
    return words;
  };
  auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  };
  // Messages that end in a colon and a space leave the rest of the line open, as the check below
  // compares only its start. Rows with two faults pin which one is reported.
  const BadInput cases[] = {
      {"missing colour", blur("gone.exr", coc), "gone.exr: no such file", 1},
      {"missing coc", blur("in.exr", {"--coc", "gone.exr"}), "gone.exr: no such file", 1},
      {"unreadable colour", blur("junk.png", coc), "junk.png: cannot be read as an image: ", 1},
      {"unreadable depth", blur("in.exr", join({"--depth", "junk.png"}, lens)),
       "junk.png: cannot be read as an image: ", 1},
      {"no colour layer", blur("passes.exr", coc),
       "passes.exr: has no layer of R, G and B and no grey Y to blur; its layers are depth (Z) "
       "and normal (X)",
       1},
      {"missing layer", blur("in.exr", join(coc, {"--layer", "beauty"})),
       "in.exr: has no layer named beauty (--layer); its layers are the unnamed layer (R, G, B)",
       1},
      {"ambiguous layers", blur("views.exr", coc),
       "views.exr: several layers hold R, G and B: left.Combined and right.Combined; name the "
       "one to blur with --layer",
       1},
      {"coc of another size", blur("in.exr", {"--coc", "small.exr"}),
       "small.exr: 4 x 2 pixels, but in.exr has 4 x 3", 1},
      {"depth of another size", blur("in.exr", join({"--depth", "small.exr"}, lens)),
       "small.exr: 4 x 2 pixels, but in.exr has 4 x 3", 1},
      // The coc's file is read while the colour's is: the colour's fault is still the one named.
      {"unreadable coc", blur("in.exr", {"--coc", "junk-coc.exr"}),
       "junk-coc.exr: cannot be read as an image: ", 1},
      {"unreadable colour and coc", blur("junk.png", {"--coc", "junk-coc.exr"}),
       "junk.png: cannot be read as an image: ", 1},
      {"infinite colour, unreadable coc", blur("infinite.exr", {"--coc", "junk-coc.exr"}),
       "infinite.exr: pixel (0, 0) holds inf in red", 1},
      {"colour too wide, missing coc", blur("wide.exr", {"--coc", "gone.exr"}),
       "wide.exr: 16385 x 1 pixels; the library takes at most 16384 on a side", 1},
      {"integer coc", blur("in.exr", {"--coc", "coc8.png"}),
       "coc8.png: integer pixels hold no radii in pixels", 1},
      {"size above 16384", blur("wide.exr", {"--coc", "wide-coc.exr"}),
       "wide.exr: 16385 x 1 pixels; the library takes at most 16384 on a side", 1},
      {"negative depth", blur("in.exr", join({"--depth", "bad-depth.exr"}, lens)),
       "bad-depth.exr: pixel (2, 1) holds -1, not a distance above 0", 1},
      {"radius above 64", blur("in.exr", join(coc, {"--max-radius", "65"})),
       "--max-radius: 65 is not a whole number from 0 to 64", 2},
      {"negative lens parameter",
       blur("in.exr", {"--depth", "depth.exr", "--focus-distance", "-3"}),
       "--focus-distance: -3 is not a finite number above 0", 2},
      {"NaN lens parameter",
       blur("in.exr", join({"--depth", "depth.exr", "--f-number", "nan"}, lens)),
       "--f-number: nan is not a finite number above 0", 2},
      {"output folder missing",
       {"blur", "in.exr", "--coc", "coc.exr", "-o", "nowhere/out.png"},
       "nowhere/out.png: cannot create a file in its folder",
       1},
  };
  for (const BadInput& c : cases) {
    SCOPED_TRACE(c.what);
    // A new folder per case, so that a file left behind by one refusal cannot hide in the listing
    // of the next.
    ScratchFolder folder;
    WriteGoodInputs(folder);
    // Taken once the inputs are there, so that any difference after the run is the tool's doing.
    const auto before = folder.Names();
    const auto run = RunTool(c.arguments, folder.Path(""));
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    // Searching backwards from position 0 can match only at the very start, which makes this a
    // test for a prefix.
    EXPECT_EQ(run.err.rfind("lumisk: " + c.message, 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.Names(), before);  // neither the output nor a temporary file
  }
}

// The cases above start without an out.png, so comparing names there cannot show an existing one
// being emptied or overwritten. This run has valid options and fails on the coc's size.
TEST(BlurBadInput, AFailedRunLeavesAnEarlierOutputAlone) {
  ScratchFolder folder;
  WriteGoodInputs(folder);
  std::ofstream(folder.Path("out.png")) << "from before";
  const auto run =
      RunTool({"blur", "in.exr", "--coc", "small.exr", "-o", "out.png"}, folder.Path(""));
  EXPECT_EQ(run.exitStatus, 1);
  std::ifstream kept(folder.Path("out.png"));
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "from before");
}

}  // namespace
