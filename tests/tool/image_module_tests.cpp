// The image module: formats other than EXR need it, EXR does not. A copy of
// the program in a folder of its own runs without the module beside it.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "image_files.h"
#include "scratch_folder.h"

namespace {

using OIIO::TypeDesc;
using tool_test::ScratchFolder;

struct LonelyRun {
  int exitStatus = -1;
  std::string err;
};

// Runs the lonely copy of lumisk in folder with arguments, and without the
// library search path that ctest gives the tests, which leads to the module.
LonelyRun RunAlone(const ScratchFolder& folder, const std::string& arguments) {
  const std::string err = folder.Path("stderr.txt");
  const std::string command = "cd '" + folder.Path("") + "' && env -u LD_LIBRARY_PATH ./lumisk " +
                              arguments + " >/dev/null 2>'" + err + "'";
  const int status = std::system(command.c_str());
  LonelyRun run;
  if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
  std::ifstream file(err);
  std::ostringstream text;
  text << file.rdbuf();
  run.err = text.str();
  std::filesystem::remove(err);
  return run;
}

TEST(ImageModule, WithoutItEveryOtherFormatIsRefusedByNameAndExrStillWorks) {
  ScratchFolder folder;
  std::filesystem::copy_file(LUMISK_TOOL_PATH, folder.Path("lumisk"));
  std::filesystem::permissions(folder.Path("lumisk"), std::filesystem::perms::owner_all);
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.exr"), 4, 4, 3, TypeDesc::FLOAT,
                                   std::vector<float>(48, 0.5f)));
  ASSERT_TRUE(tool_test::WriteFile(folder.Path("in.png"), 4, 4, 3, TypeDesc::UINT8,
                                   std::vector<float>(48, 0.5f)));
  ASSERT_TRUE(tool_test::WriteUniform(folder.Path("coc.exr"), 4, 4, 1.0f));

  const LonelyRun exr = RunAlone(folder, "blur in.exr --coc coc.exr -o out.exr");
  EXPECT_EQ(exr.exitStatus, 0) << exr.err;
  EXPECT_TRUE(std::filesystem::exists(folder.Path("out.exr")));

  const struct {
    std::string arguments, named;
  } refused[] = {{"blur in.png --coc coc.exr -o png-in.exr", "in.png"},
                 {"blur in.exr --coc coc.exr -o out.png", "out.png"},
                 {"blur in.exr --coc coc.exr -o out.tif --encoding gamma", "out.tif"}};
  for (const auto& c : refused) {
    const LonelyRun run = RunAlone(folder, c.arguments);
    EXPECT_EQ(run.exitStatus, 1) << c.arguments;
    EXPECT_EQ(run.err.rfind("lumisk: " + c.named + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find("lumisk-oiio.so, which cannot be loaded"), std::string::npos) << run.err;
  }
  EXPECT_EQ(folder.Names(),
            (std::vector<std::string>{"coc.exr", "in.exr", "in.png", "lumisk", "out.exr"}));
}

}  // namespace
