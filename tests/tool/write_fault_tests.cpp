// What lumisk blur leaves under an output's name when writing goes wrong: a
// full disk, an output that is a link, a device or an input, a signal. It
// never reports a file as written that is not complete, and no temporary
// file outlives a run that could remove it.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <thread>

#include "image_files.h"
#include "scratch_folder.h"
#include "small_disk.h"
#include "tool_process.h"

namespace {

namespace fs = std::filesystem;
using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

// A tmpfs this size holds a 256 x 256 noise PNG (197 kB) and little more.
constexpr size_t kSmallDisk = 200 * 1024;

// Gives an empty string when path cannot be opened, so a missing file and an empty one compare
// equal here.
std::string Bytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

// A newline at the end adds no empty line: "a\nb\n" gives two entries, so back() is the last line
// with text in it. Empty text gives no entries, and callers must check for that before using
// back().
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Colours a lossless encoder cannot shrink, and a circle of confusion of 0
// that keeps them so.
void WriteNoise(const std::string& colour, const std::string& coc, int side, unsigned seed) {
  // The seed fixes the sequence, so the same seed gives the same picture on every run.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // side is widened before the multiplication, so the product is formed in size_t and not in int.
  std::vector<float> values(size_t(side) * side * 3);
  for (float& v : values) v = unit(random);
  // A failed ASSERT returns from this helper only. The caller goes on, so a test that depends on
  // the files has to look at HasFailure itself.
  ASSERT_TRUE(tool_test::WriteFile(colour, side, side, 3, TypeDesc::FLOAT, values));
  // An empty coc writes the colour alone, for cases whose frames share one circle of confusion or
  // use a depth instead.
  if (!coc.empty()) {
    ASSERT_TRUE(tool_test::WriteUniform(coc, side, side, 0.0f));
  }
}

// Every temporary file of an output under folder, in any subfolder.
std::vector<std::string> Temporaries(const std::string& folder) {
  // The folder may be changing under the walk, since AwaitTemporary calls this while lumisk writes
  // and renames. The error_code forms keep a vanished entry from throwing; the walk then stops and
  // what was found up to there is returned.
  std::vector<std::string> found;
  std::error_code error;
  for (auto it = fs::recursive_directory_iterator(folder, error);
       !error && it != fs::recursive_directory_iterator(); it.increment(error))
    if (it->path().filename().string().find(".lumisk-") != std::string::npos)
      found.push_back(it->path().string());
  return found;
}

// Lists folder itself without going into subfolders, whose own names are included. The order in
// which a directory is read is unspecified, so the names are sorted to be compared with a fixed
// list.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// stat follows links, so for a link this is the mode of the file it leads to. A path that cannot
// be examined gives 0, which passes none of the S_IS tests and matches no expected mode.
mode_t ModeOf(const std::string& path) {
  struct stat status = {};
  return stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// One case's folder, and the small disk mounted on its subfolder disk when the case needs it.
struct Place {
  // Members are destroyed in reverse order, so disk goes first, while the folder it is mounted in
  // still exists.
  ScratchFolder folder;
  std::optional<tool_test::SmallDisk> disk;
  std::string Path(const std::string& name) const { return folder.Path(name); }
};

// One row of the table: prepare lays out the files, the test runs lumisk with the arguments it
// returns, and then the exit status, the message and check are compared with the result. An exit
// status of 2 also makes the test compare the input files with their earlier bytes.
struct WriteFault {
  const char* name;
  bool smallDisk;
  // Writes the case's files; returns lumisk's arguments.
  std::function<std::vector<std::string>(Place&)> prepare;
  int exitStatus;
  // Empty means that standard error must stay empty. Only the start is compared, so a row can
  // leave out a part that varies from run to run.
  std::string message;  // how standard error's last line starts, after "lumisk: "
  // What must be there after the run.
  std::function<void(Place&, const tool_test::ToolRun&)> check;
};

// GoogleTest finds this by its name and the parameter's type, and uses it when it prints a case;
// without it the struct would be shown as raw bytes.
void PrintTo(const WriteFault& fault, std::ostream* out) {
  *out << fault.name;
}

// The names are relative because lumisk's working directory is the case's folder. This also keeps
// the expected messages free of the scratch folder's path.
std::vector<std::string> Blur(const std::string& output, std::vector<std::string> more = {}) {
  std::vector<std::string> words = {"blur", "in.exr", "--coc", "coc.exr", "-o", output};
  words.insert(words.end(), more.begin(), more.end());
  return words;
}

// A noise frame too large for the rest of the disk, written to it as format.
WriteFault FullDisk(const char* name, const std::string& format) {
  // The lambdas below capture output by value, since they run long after this function has
  // returned.
  const std::string output = "disk/out." + format;
  return {name,
          true,
          [output](Place& place) {
            // The inputs go beside the small disk and not on it, so the output is the only thing
            // that can run out of space.
            WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 256, 1);
            // This lambda returns a value, so ASSERT, which returns nothing, cannot be used in it.
            // A failed EXPECT is picked up by the test's HasFailure check instead.
            EXPECT_TRUE(place.disk->FillLeaving(48 * 1024));
            return Blur(output);
          },
          1,
          output + ": cannot be written: No space left on device",
          [](Place& place, const tool_test::ToolRun&) {
            // Only the file that filled the disk may be left: neither a partial output nor a
            // temporary file.
            EXPECT_EQ(NamesIn(place.Path("disk")), std::vector<std::string>{"filler"});
          }};
}

// In this table status 0 goes with outputs that get written, 1 with outputs that cannot be written
// or whose name belongs to something other than a regular file, and 2 with outputs that would
// replace an input.
const WriteFault kWriteFaults[] = {
    FullDisk("PngOnAFullDisk", "png"),
    FullDisk("JpegOnAFullDisk", "jpg"),
    FullDisk("TiffOnAFullDisk", "tif"),
    FullDisk("ExrOnAFullDisk", "exr"),
    // Room for a frame or two: each frame announced is complete, no other is there.
    {"PngSequenceOnAFullDisk", true,
     [](Place& place) {
       // Each frame has its own seed, so a frame written under another's number would differ from
       // its reference.
       for (int frame = 1; frame <= 4; ++frame)
         WriteNoise(place.Path("b.000" + std::to_string(frame) + ".exr"), "", 64, frame);
       EXPECT_TRUE(tool_test::WriteUniform(place.Path("coc.exr"), 64, 64, 0.0f));
       // The same sequence is first written where there is room. Its files are the references that
       // check compares the frames on the full disk with.
       const auto roomy = RunTool(
           {"blur", "b.%04d.exr", "--coc", "coc.exr", "--frames", "1-4", "-o", "roomy.%04d.png"},
           place.Path(""));
       EXPECT_EQ(roomy.exitStatus, 0) << roomy.err;
       // At 197 kB for 256 x 256, a 64 x 64 frame takes about a sixteenth, some 12 kB. Four need
       // about 49 kB, more than the 40 KiB left, so the sequence has to fail partway.
       EXPECT_TRUE(place.disk->FillLeaving(40 * 1024));
       return std::vector<std::string>{"blur",     "b.%04d.exr", "--coc", "coc.exr",
                                       "--frames", "1-4",        "-o",    "disk/o.%04d.png"};
     },
     1, "disk/o.000",
     [](Place& place, const tool_test::ToolRun& run) {
       const std::vector<std::string> lines = Lines(run.err);
       // One frame line and the error line are the least that shows a sequence cut short. It also
       // keeps the subtraction below from wrapping round.
       ASSERT_GE(lines.size(), 2u) << run.err;
       // Every line but the last announces a frame, so how many fitted is taken from the run and
       // not fixed here.
       const size_t written = lines.size() - 1;
       std::vector<std::string> expected = {"filler"};
       for (size_t k = 1; k <= written; ++k) {
         const std::string name = "o.000" + std::to_string(k) + ".png";
         EXPECT_EQ(lines[k - 1], "frame " + std::to_string(k) + "/4: disk/" + name);
         EXPECT_EQ(Bytes(place.Path("disk/" + name)),
                   Bytes(place.Path("roomy.000" + std::to_string(k) + ".png")))
             << name << " is not the whole frame";
         expected.push_back(name);
       }
       // The frame that fails is the one after the last announced: with two written, the error
       // names disk/o.0003.png. That number is not known beforehand, so the table's message stops
       // at "disk/o.000".
       EXPECT_EQ(lines.back(), "lumisk: disk/o.000" + std::to_string(written + 1) +
                                   ".png: cannot be written: No space left on device");
       // The list is already in sorted order, "filler" coming before the "o." names, as NamesIn
       // returns it.
       EXPECT_EQ(NamesIn(place.Path("disk")), expected);
     }},
    // Written through the link: the link stays, the file it leads to is
    // replaced and keeps its permissions.
    {"OutputThroughALink", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 2);
       fs::create_directory(place.Path("real"));
       std::ofstream(place.Path("real/target.png")) << "older";
       // 0640 differs from the 0644 that a new file gets under the common umask of 022, so a
       // replacement that did not take over the old mode would show.
       fs::permissions(place.Path("real/target.png"), static_cast<fs::perms>(0640));
       // A relative link is resolved from the folder the link is in, so this one leads to
       // real/target.png beside it.
       fs::create_symlink("real/target.png", place.Path("out.png"));
       return Blur("out.png");
     },
     0, "",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_TRUE(fs::is_symlink(place.Path("out.png")));
       EXPECT_EQ(fs::read_symlink(place.Path("out.png")), "real/target.png");
       // The old content was the text "older", which is no image, so a width of 16 shows that the
       // target was replaced.
       EXPECT_EQ(tool_test::ReadFile(place.Path("real/target.png")).spec.width, 16);
       // The mask removes the file type bits from st_mode and leaves the permissions with the
       // set-id and sticky bits.
       EXPECT_EQ(ModeOf(place.Path("real/target.png")) & 07777, 0640u);
       // A temporary file made next to the link's target would show up here.
       EXPECT_EQ(NamesIn(place.Path("real")), std::vector<std::string>{"target.png"});
     }},
    {"OutputThroughALinkToNothingYet", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 3);
       fs::create_directory(place.Path("real"));
       // The link dangles: its folder exists but the file does not, so the run has to create
       // real/new.exr and not a file in place of the link.
       fs::create_symlink("real/new.exr", place.Path("out.exr"));
       return Blur("out.exr");
     },
     0, "",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_TRUE(fs::is_symlink(place.Path("out.exr")));
       EXPECT_EQ(tool_test::ReadFile(place.Path("real/new.exr")).spec.width, 16);
     }},
    {"ExistingOutputKeepsItsMode", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 4);
       std::ofstream(place.Path("out.exr")) << "older";
       // The same check as through a link, here for a plain file that the output's name refers to
       // directly.
       fs::permissions(place.Path("out.exr"), static_cast<fs::perms>(0640));
       return Blur("out.exr");
     },
     0, "",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_EQ(ModeOf(place.Path("out.exr")) & 07777, 0640u);
       EXPECT_EQ(tool_test::ReadFile(place.Path("out.exr")).spec.width, 16);
     }},
    {"OutputIsALinkToADevice", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 5);
       fs::create_symlink("/dev/null", place.Path("out.png"));
       return Blur("out.png");
     },
     1, "out.png: leads to /dev/null, a character device; outputs replace regular files only",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_TRUE(fs::is_symlink(place.Path("out.png")));
       // Had the output been renamed over the link's target, /dev/null would no longer be a
       // character device.
       EXPECT_TRUE(S_ISCHR(ModeOf("/dev/null")));
     }},
    {"OutputIsANamedPipe", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 6);
       // Opening a pipe for writing only blocks until a reader comes, and none does here. The run
       // must therefore find out what the name is before opening it that way.
       EXPECT_EQ(mkfifo(place.Path("out.png").c_str(), 0600), 0);
       return Blur("out.png");
     },
     1, "out.png: is a named pipe; outputs replace regular files only",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_TRUE(S_ISFIFO(ModeOf(place.Path("out.png"))));
     }},
    {"OutputIsAFolder", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 7);
       // The folder is empty, so a removal followed by a write would succeed; check makes sure
       // that it is still a folder.
       fs::create_directory(place.Path("out.exr"));
       return Blur("out.exr");
     },
     1, "out.exr: is a folder; outputs replace regular files only",
     [](Place& place, const tool_test::ToolRun&) {
       EXPECT_TRUE(fs::is_directory(place.Path("out.exr")));
     }},
    // Refused before anything is read: the unreadable depth would say so first.
    {"OutputOverTheColour", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), "", 16, 8);
       std::ofstream(place.Path("z.exr")) << "no image";
       return std::vector<std::string>{"blur", "in.exr", "--depth", "z.exr", "--focus-distance",
                                       "2",    "-o",     "in.exr"};
     },
     2, "--output in.exr would replace the input COLOUR in.exr", nullptr},
    {"OutputOverTheCocOfEachFrame", false,
     [](Place& place) {
       for (int frame = 1; frame <= 2; ++frame)
         WriteNoise(place.Path("b.000" + std::to_string(frame) + ".exr"),
                    place.Path("coc.000" + std::to_string(frame) + ".exr"), 16, 9);
       // The # becomes the frame number in four digits, so for frame 1 the output coc.#.exr and
       // the input coc.%04d.exr are both coc.0001.exr.
       return std::vector<std::string>{"blur",     "b.%04d.exr", "--coc", "coc.%04d.exr",
                                       "--frames", "1-2",        "-o",    "coc.#.exr"};
     },
     2, "--output coc.0001.exr would replace the input --coc coc.0001.exr", nullptr},
    // Frame 1's output is frame 10's colour.
    {"OutputOverALaterFramesColour", false,
     [](Place& place) {
       WriteNoise(place.Path("b.1.exr"), place.Path("coc.exr"), 16, 10);
       WriteNoise(place.Path("b.10.exr"), "", 16, 11);
       // The pattern b.%d0.exr turns frame 1 into b.10.exr, which is what b.%d.exr gives for frame
       // 10. Comparing each output with its own frame's inputs alone would miss this.
       return std::vector<std::string>{"blur",     "b.%d.exr", "--coc", "coc.exr",
                                       "--frames", "1,10",     "-o",    "b.%d0.exr"};
     },
     2, "--output b.10.exr would replace the input COLOUR b.10.exr", nullptr},
    {"OutputIsALinkToAnInput", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 12);
       // The two names differ, so the clash is only found by following the link.
       fs::create_symlink("coc.exr", place.Path("out.exr"));
       return Blur("out.exr");
     },
     2, "--output out.exr would replace the input --coc coc.exr", nullptr},
    {"OutputIsAHardLinkOfAnInput", false,
     [](Place& place) {
       WriteNoise(place.Path("in.exr"), place.Path("coc.exr"), 16, 13);
       // There is no link to follow here: both names are equal entries for one file, which only
       // its identity in the file system, the device and inode numbers, gives away.
       fs::create_hard_link(place.Path("in.exr"), place.Path("out.exr"));
       return Blur("out.exr");
     },
     2, "--output out.exr would replace the input COLOUR in.exr", nullptr},
};

class WriteFaults : public testing::TestWithParam<WriteFault> {};

TEST_P(WriteFaults, NothingIncompleteUnderTheOutputsNameAndNoTemporary) {
  const WriteFault& fault = GetParam();
  Place place;
  if (fault.smallDisk) {
    // The folder has to exist before the disk can be mounted on it.
    fs::create_directory(place.Path("disk"));
    place.disk.emplace(place.Path("disk"), kSmallDisk);
    // Where the disk cannot be mounted the case is skipped. This comes before prepare, which uses
    // place.disk in the cases that ask for one.
    if (!place.disk->mounted()) GTEST_SKIP() << place.disk->whyNot();
  }
  const std::vector<std::string> arguments = fault.prepare(place);
  // Failures inside prepare are recorded but do not end the test, so it stops here and does not
  // run lumisk on files that were not all made.
  ASSERT_FALSE(HasFailure());
  // Taken after prepare and before the run. Links to regular files count too, since
  // is_regular_file follows them; subfolders are left out.
  std::map<std::string, std::string> inputs;
  for (const std::string& name : NamesIn(place.Path("")))
    if (fs::is_regular_file(place.Path(name))) inputs[name] = Bytes(place.Path(name));

  const tool_test::ToolRun run = RunTool(arguments, place.Path(""));
  EXPECT_EQ(run.exitStatus, fault.exitStatus) << run.err;
  const std::vector<std::string> lines = Lines(run.err);
  if (fault.message.empty()) {
    EXPECT_EQ(run.err, "");
  } else {
    ASSERT_FALSE(lines.empty()) << "nothing on standard error";
    // rfind with position 0 can match only at the start, so this asks whether the last line begins
    // with the message.
    EXPECT_EQ(lines.back().rfind("lumisk: " + fault.message, 0), 0u) << run.err;
  }
  // The search goes into subfolders, so it covers the small disk and the folders that links lead
  // to.
  EXPECT_EQ(Temporaries(place.Path("")), std::vector<std::string>{});
  if (fault.exitStatus == 2) {  // refused before reading or writing anything
    for (const auto& [name, bytes] : inputs) EXPECT_EQ(Bytes(place.Path(name)), bytes) << name;
  }
  if (fault.check) fault.check(place, run);
}

// The row's name becomes part of the test's name, so it must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Cases, WriteFaults, testing::ValuesIn(kWriteFaults),
                         [](const auto& param) { return std::string(param.param.name); });

// A sequence long enough to be stopped while it writes: one noise frame as
// every frame's colour.
void WriteLongSequence(const ScratchFolder& folder, int frames) {
  // The circle of confusion is written once too, since LongRun gives one coc.exr for all frames.
  WriteNoise(folder.Path("noise.exr"), folder.Path("coc.exr"), 160, 14);
  for (int frame = 1; frame <= frames; ++frame) {
    char name[32];
    std::snprintf(name, sizeof name, "b.%04d.exr", frame);
    // Every frame is a link to the one noise file, so a long sequence costs a single image and
    // each output should hold the same picture.
    fs::create_symlink("noise.exr", folder.Path(name));
  }
}

// The range 1-200 must match the number of frames the callers pass to WriteLongSequence, or lumisk
// would look for inputs that are not there.
std::vector<std::string> LongRun(const std::string& output) {
  return {"blur", "b.%04d.exr", "--coc", "coc.exr", "--compression",
          "none", "--frames",   "1-200", "-o",      output};
}

// Waits until the run holds a temporary file; false when it ended first.
bool AwaitTemporary(const ScratchFolder& folder, tool_test::RunningTool& tool) {
  // Looks about once a millisecond and gives up after 60000 tries, so the wait lasts at least a
  // minute before it returns false.
  for (int i = 0; i < 60000; ++i) {
    if (!Temporaries(folder.Path("")).empty()) return true;
    if (kill(tool.pid(), 0) != 0) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return false;
}

class StoppingSignal : public testing::TestWithParam<int> {};

// Stopped mid-write, the run removes its temporary file, ends by the signal,
// and has announced exactly the outputs that are there, each complete.
TEST_P(StoppingSignal, EndsTheRunWithEveryOutputCompleteAndNoTemporary) {
  ScratchFolder folder;
  WriteLongSequence(folder, 200);
  // The sequence's frames all come from this same noise with the same options, so this one output
  // is the reference for each of them. The compression has to stay the same as in LongRun for the
  // bytes to agree.
  const auto alone =
      RunTool({"blur", "noise.exr", "--coc", "coc.exr", "--compression", "none", "-o", "alone.exr"},
              folder.Path(""));
  ASSERT_EQ(alone.exitStatus, 0) << alone.err;
  const std::string whole = Bytes(folder.Path("alone.exr"));

  tool_test::RunningTool tool(LongRun("o.%04d.exr"), folder.Path(""));
  // Waiting for a temporary file makes the signal arrive around a write, and not during start-up
  // when there would be nothing to clean up.
  ASSERT_TRUE(AwaitTemporary(folder, tool)) << "the run ended before it could be stopped";
  ASSERT_EQ(kill(tool.pid(), GetParam()), 0);
  const tool_test::ToolRun run = tool.Finish(std::chrono::seconds(120));
  // The run must end by the signal itself and not by an exit with some status, so that whoever
  // started it can tell that it was interrupted.
  EXPECT_EQ(run.signal, GetParam()) << run.err;
  EXPECT_EQ(Temporaries(folder.Path("")), std::vector<std::string>{});

  const std::vector<std::string> lines = Lines(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), std::string("lumisk: stopped by ") +
                              (GetParam() == SIGINT ? "SIGINT" : "SIGTERM") +
                              "; outputs not yet complete were not written");
  std::vector<std::string> announced;
  // Written as k + 1 < size to leave out the last line, which tells of the signal.
  for (size_t k = 0; k + 1 < lines.size(); ++k) {
    char expected[64];
    std::snprintf(expected, sizeof expected, "frame %zu/200: o.%04zu.exr", k + 1, k + 1);
    EXPECT_EQ(lines[k], expected);
    // Takes the name after the first ": ". In "frame 3/200: o.0003.exr" that is found at 11, so
    // the name starts at 13.
    announced.push_back(lines[k].substr(lines[k].find(": ") + 2));
  }
  std::vector<std::string> written;
  // Outputs start with "o.", while the inputs, the reference and the temporary files, which start
  // with a dot, do not.
  for (const std::string& name : NamesIn(folder.Path("")))
    if (name.rfind("o.", 0) == 0) written.push_back(name);
  // Both lists are in frame order, because numbers padded to four digits sort by name as they do
  // by value. A file without its line, or a line without its file, makes them differ.
  EXPECT_EQ(written, announced);
  for (const std::string& name : written)
    EXPECT_EQ(Bytes(folder.Path(name)), whole) << name << " is not complete";
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppingSignal, testing::Values(SIGINT, SIGTERM),
                         [](const auto& param) {
                           return std::string(param.param == SIGINT ? "Interrupt" : "Terminate");
                         });

// SIGKILL leaves the temporary file behind, named after its output and its
// process; a later run writing that output removes it, and no other run does.
TEST(KilledRun, LeavesARecognisableTemporaryThatTheNextRunOfItsOutputRemoves) {
  ScratchFolder folder;
  WriteLongSequence(folder, 200);
  tool_test::RunningTool tool(LongRun("o.%04d.exr"), folder.Path(""));
  ASSERT_TRUE(AwaitTemporary(folder, tool)) << "the run ended before it could be killed";
  const pid_t killed = tool.pid();
  // SIGKILL cannot be caught, so the run gets no chance to remove its temporary file.
  ASSERT_EQ(kill(killed, SIGKILL), 0);
  // Waiting for the end comes before the later runs, because a temporary file is kept as long as
  // the process in its name still exists.
  EXPECT_EQ(tool.Finish().signal, SIGKILL);

  const std::vector<std::string> left = Temporaries(folder.Path(""));
  // Exactly one is expected, and the rest of the test works on left[0].
  ASSERT_EQ(left.size(), 1u);
  const std::string name = fs::path(left[0]).filename().string();
  ASSERT_EQ(name.rfind(".o.", 0), 0u) << name;
  // Takes what lies between the leading dot and ".lumisk-". In ".o.0001.exr.lumisk-4321-Xy" the
  // mark is found at 11, so 10 characters from position 1 give "o.0001.exr".
  const std::string output = name.substr(1, name.find(".lumisk-") - 1);
  // Compares up to and including the last dash, which leaves out the ending that is not known
  // beforehand.
  EXPECT_EQ(name.substr(0, name.rfind('-') + 1),
            "." + output + ".lumisk-" + std::to_string(killed) + "-");

  // One of a process that still runs, this test's own, stays whoever writes.
  const std::string live =
      folder.Path("." + output + ".lumisk-" + std::to_string(getpid()) + "-Abc123");
  // The name has the same form and the same output as the one left behind; what marks it as in use
  // is the process id.
  std::ofstream(live) << "still being written";

  // This run uses the same folder but another output name, so it sees the file left behind and
  // must leave it alone.
  const auto other =
      RunTool({"blur", "noise.exr", "--coc", "coc.exr", "-o", "other.exr"}, folder.Path(""));
  ASSERT_EQ(other.exitStatus, 0) << other.err;
  EXPECT_TRUE(fs::exists(left[0])) << "a run writing another output removed it";

  // A single frame written under the killed run's output name is enough; it need not be the same
  // sequence again.
  const auto same =
      RunTool({"blur", "noise.exr", "--coc", "coc.exr", "-o", output}, folder.Path(""));
  ASSERT_EQ(same.exitStatus, 0) << same.err;
  EXPECT_FALSE(fs::exists(left[0])) << "the run writing " << output << " left it";
  EXPECT_TRUE(fs::exists(live)) << "removed the temporary file of a running process";
  // The removal must not cost the output itself, which has to be there as a readable image of the
  // noise frame's width.
  EXPECT_EQ(tool_test::ReadFile(folder.Path(output)).spec.width, 160);
}

}  // namespace
