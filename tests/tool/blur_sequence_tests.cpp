// lumisk blur on frame sequences, run as a program on files the tests write.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>

#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

// Unequal sides, so swapping rows and columns would change the frames. The "another size" case
// below spells these out as "23 x 17" in its message and must change with them.
constexpr int kWidth = 23, kHeight = 17;

// Reads the file unformatted, as one string. A file that cannot be opened gives "", which is why
// the tests check for emptiness before they trust a comparison.
std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// Numbered("b", 3) is "b.0003.exr", the name that b.%04d.exr and b.#.exr both stand for at frame
// 3.
std::string Numbered(const char* stem, int frame) {
  char name[64];
  std::snprintf(name, sizeof name, "%s.%04d.exr", stem, frame);
  return name;
}

// Frame f: a colour that differs per pixel, channel and frame, and a circle
// of confusion that varies across the frame, with fractions, up to largest;
// signed, it is negative, in front of the focus plane, over the left half.
void WriteFrame(const ScratchFolder& folder, int frame, float largest, bool signedCoc = false) {
  std::vector<float> colour(size_t(kWidth) * kHeight * 3), coc(size_t(kWidth) * kHeight);
  // The remainder runs from 0 to 12, so colours run from 0 to 2 and some exceed 1. In frame 1, i =
  // 2 gives (14 + 5) % 13 = 6, which is 1.0.
  for (size_t i = 0; i < colour.size(); ++i)
    colour[i] = float((i * 7 + size_t(frame) * 5) % 13) / 6.0f;
  // The factor runs from 0 to 1 in tenths: with frame 2 and largest 7.4, pixel (0, 0) gets 0.2 *
  // 7.4 = 1.48. Signed, columns 0 to 10 of the 23 are negated.
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      coc[size_t(y) * kWidth + x] = (signedCoc && x < kWidth / 2 ? -largest : largest) *
                                    float((x * 3 + y * 5 + frame) % 11) / 10.0f;
  // The order of values is row by row with the three channels of a pixel together. ASSERT_TRUE
  // needs a function returning void, and ends only this helper.
  ASSERT_TRUE(tool_test::WriteFile(folder.Path(Numbered("b", frame)), kWidth, kHeight, 3,
                                   TypeDesc::FLOAT, colour));
  ASSERT_TRUE(tool_test::WriteFile(folder.Path(Numbered("c", frame)), kWidth, kHeight, 1,
                                   TypeDesc::FLOAT, coc));
}

// Frames 1 to 4; the second needs a larger radius than the first, the third a smaller one.
void WriteFrames(const ScratchFolder& folder) {
  // Frame 4 grows again but stays below frame 2, so the run goes through growth, shrinking and
  // growth within what it has already needed.
  const float largest[] = {2.5f, 7.4f, 1.3f, 5.0f};
  for (int frame = 1; frame <= 4; ++frame) WriteFrame(folder, frame, largest[frame - 1]);
}

// Mixes the two pattern styles on purpose of coverage: %04d and # must name the same four digits.
// The names are relative, so the folder passed to RunTool decides where they lie.
std::vector<std::string> SequenceRun(const std::string& frames) {
  return {"blur", "b.%04d.exr", "--coc", "c.#.exr", "--frames", frames, "-o", "o.%04d.exr"};
}

// Compares whole files rather than pixels, so a header that differed between a sequence and a
// single run would fail too.
TEST(BlurSequence, EachFrameIsWhatARunOfItAloneWrites) {
  ScratchFolder folder;
  WriteFrames(folder);
  const auto run = RunTool(SequenceRun("1-4"), folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (int frame = 1; frame <= 4; ++frame) {
    SCOPED_TRACE(frame);
    // Each round overwrites alone.exr. The exit status is asserted before reading it, or a failed
    // run could leave the previous frame's bytes to be compared.
    const auto alone =
        RunTool({"blur", Numbered("b", frame), "--coc", Numbered("c", frame), "-o", "alone.exr"},
                folder.Path(""));
    ASSERT_EQ(alone.exitStatus, 0) << alone.err;
    const std::string expected = Bytes(folder.Path("alone.exr"));
    // Without this, two missing files would both read as "" and compare equal.
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(Bytes(folder.Path(Numbered("o", frame))), expected);
  }
}

TEST(BlurSequence, AFrameWhoseCocTurnsSignedIsBlurredInNearAndFarFields) {
  // The same size and radius in both frames: only the fields tell them apart.
  ScratchFolder folder;
  WriteFrame(folder, 1, 6.0f);
  WriteFrame(folder, 2, 6.0f, true);
  std::vector<std::string> words = SequenceRun("1-2");
  words.push_back("--verbose");
  const auto run = RunTool(words, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The second frame's input name splits the verbose output: what comes before it belongs to frame
  // 1, what follows to frame 2.
  const size_t second = run.out.find(Numbered("b", 2));
  ASSERT_NE(second, std::string::npos) << run.out;
  EXPECT_NE(run.out.find("one field (the coc is not signed)"), std::string::npos) << run.out;
  EXPECT_LT(run.out.find("one field (the coc is not signed)"), second) << run.out;
  // The search starts at the split, so a line printed for frame 1 cannot satisfy it.
  EXPECT_NE(run.out.find("near and far fields (the coc is signed)", second), std::string::npos)
      << run.out;

  // Returns a string, so it uses EXPECT_EQ: the ASSERT_ macros compile only in functions returning
  // void.
  const auto alone = [&](const std::string& layered) {
    const auto single = RunTool({"blur", Numbered("b", 2), "--coc", Numbered("c", 2), "--layered",
                                 layered, "-o", "alone.exr"},
                                folder.Path(""));
    EXPECT_EQ(single.exitStatus, 0) << single.err;
    return Bytes(folder.Path("alone.exr"));
  };
  // Both calls write alone.exr, so the bytes of the "on" run are held in memory before the "off"
  // run replaces them.
  const std::string layered = alone("on");
  ASSERT_FALSE(layered.empty());
  ASSERT_NE(layered, alone("off"));  // the fields do change this frame
  EXPECT_EQ(Bytes(folder.Path(Numbered("o", 2))), layered);
}

// "1-4x2" gives 1 and 3, then ",2" adds 2. The frames run in the order listed, not sorted, and the
// count before the slash is the position in the run, not the frame number.
TEST(BlurSequence, StepsAndListsPickTheFrames) {
  ScratchFolder folder;
  WriteFrames(folder);
  const auto run = RunTool(SequenceRun("1-4x2,2"), folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "frame 1/3: o.0001.exr\nframe 2/3: o.0003.exr\nframe 3/3: o.0002.exr\n");
  EXPECT_EQ(run.out, "");
  // Frame 4 has its inputs on disk, so an output here could only come from the step being ignored.
  std::ifstream fourth(folder.Path(Numbered("o", 4)));
  EXPECT_FALSE(fourth.good());
}

TEST(BlurSequence, QuietPrintsNothing) {
  ScratchFolder folder;
  WriteFrames(folder);
  std::vector<std::string> words = SequenceRun("1-4");
  words.push_back("--quiet");
  const auto run = RunTool(words, folder.Path(""));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "");
  // Silence alone would also fit a run that did nothing; the last frame's output shows that all
  // the work was reached.
  EXPECT_FALSE(Bytes(folder.Path(Numbered("o", 4))).empty());
}

TEST(BlurSequence, AFailedFrameStopsTheRunAndLeavesTheFramesBeforeIt) {
  const struct {
    const char* what;
    std::function<void(const ScratchFolder&)> damage;  // done to frame 3 of 1-4
    std::string message;
    int exitStatus;
  } cases[] = {
      {"missing colour",
       [](const ScratchFolder& f) { std::remove(f.Path(Numbered("b", 3)).c_str()); },
       "b.0003.exr: no such file", 1},
      {"missing coc", [](const ScratchFolder& f) { std::remove(f.Path(Numbered("c", 3)).c_str()); },
       "c.0003.exr: no such file", 1},
      {"unreadable colour",
       [](const ScratchFolder& f) { std::ofstream(f.Path(Numbered("b", 3))) << "no image"; },
       "b.0003.exr: cannot be read as an image", 1},
      {"another size",
       [](const ScratchFolder& f) {
         // This file is a valid image, so the refusal comes from comparing its size with that of
         // the first frame, which the message names as well.
         ASSERT_TRUE(tool_test::WriteFile(f.Path(Numbered("b", 3)), 9, 4, 3, TypeDesc::FLOAT,
                                          std::vector<float>(9 * 4 * 3, 0.5f)));
       },
       "b.0003.exr: 9 x 4 pixels, but b.0001.exr has 23 x 17", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchFolder folder;
    WriteFrames(folder);
    c.damage(folder);
    // Listed after the damage, because a removed input must not be expected afterwards.
    std::vector<std::string> before = folder.Names();
    const auto run = RunTool(SequenceRun("1-4"), folder.Path(""));
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    // The frames before it, then one line naming the file.
    EXPECT_EQ(
        run.err.rfind("frame 1/4: o.0001.exr\nframe 2/4: o.0002.exr\nlumisk: " + c.message, 0), 0u)
        << run.err;
    // The check above looks only at the start of the text, so the message may go on. Two progress
    // lines and one error line make three newlines.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 3) << run.err;
    // The outputs of frames 1 and 2, complete, and no other file, temporary or not.
    before.insert(before.end(), {"o.0001.exr", "o.0002.exr"});
    // The two outputs were appended at the end, while the comparison with Names() needs sorted
    // order.
    std::sort(before.begin(), before.end());
    EXPECT_EQ(folder.Names(), before);
    EXPECT_EQ(tool_test::ReadFile(folder.Path("o.0002.exr")).spec.width, kWidth);
  }
}

}  // namespace
