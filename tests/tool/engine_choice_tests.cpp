// lumisk blur --device and --threads: which engine blurs, what --verbose and
// --stats call it, that the CPU engine's files are the Vulkan path's, and
// that --threads goes only with an engine that may be the CPU's.
#include <gtest/gtest.h>
#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "d3d11_vulkan.h"
#include "device_probe.h"
#include "image_files.h"
#include "scratch_folder.h"
#include "tool_process.h"

namespace {

using OIIO::TypeDesc;
using tool_test::RunTool;
using tool_test::ScratchFolder;

constexpr int kWidth = 41, kHeight = 23;

// Bright and dark patches, a signed coc from -9 to 9 across it, so that the
// default blur is in near and far fields with the octagon at 64 bits.
void WriteScene(const ScratchFolder& folder) {
  std::vector<float> rgb, coc;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool light = (x * 7 + y * 3) % 11 == 0;
      rgb.insert(rgb.end(), {light ? 40.0f : 0.1f * float(x % 5), 0.3f, float(y) / kHeight});
      coc.push_back(std::round(18.0f * float(x) / (kWidth - 1) - 9.0f) + 0.25f * float(y % 4));
    }
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("in.exr"), kWidth, kHeight, 3, TypeDesc::FLOAT, rgb));
  ASSERT_TRUE(
      tool_test::WriteFile(folder.Path("coc.exr"), kWidth, kHeight, 1, TypeDesc::FLOAT, coc));
}

tool_test::ToolRun Blur(const ScratchFolder& folder, std::vector<std::string> options,
                        const std::string& output) {
  std::vector<std::string> arguments = {"blur", "in.exr", "--coc", "coc.exr", "-o", output};
  arguments.insert(arguments.end(), options.begin(), options.end());
  return RunTool(arguments, folder.Path(""));
}

std::string EngineLine(const std::string& out) {
  const size_t at = out.find("engine: ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

TEST(EngineChoice, EachDeviceIsTheEngineItNames) {
  ScratchFolder folder;
  WriteScene(folder);
  const struct {
    std::vector<std::string> options;
    const char* engine;
  } cases[] = {
      {{"--device", "cpu", "--threads", "3"}, "engine: cpu, 3 threads"},
      {{"--device", "cpu", "--threads", "1"}, "engine: cpu, 1 thread"},
      {{"--device", "vulkan"}, "engine: vulkan"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> options = c.options;
    options.push_back("--verbose");
    const auto run = Blur(folder, options, "out.exr");
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(EngineLine(run.out), c.engine) << run.out;
  }
}

// The Vulkan path where a device other than a CPU has what it needs, the CPU
// engine where lavapipe is all there is.
TEST(EngineChoice, AutoTakesAVulkanDeviceOnlyWhenItIsNotACpu) {
  if (std::getenv("LUMISK_VK_DEVICE")) GTEST_SKIP() << "LUMISK_VK_DEVICE picks the device";
  ScratchFolder folder;
  WriteScene(folder);
  const auto run = Blur(folder, {"--device", "auto", "--verbose"}, "out.exr");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::string line = EngineLine(run.out);
  if (d3d11vk::HasHardwareDevice())
    EXPECT_EQ(line, "engine: vulkan");
  else
    EXPECT_TRUE(line.starts_with("engine: cpu, ")) << line;
}

// --threads goes with auto: the threads are the CPU engine's when auto takes it.
TEST(EngineChoice, AutoTakesTheThreadsForTheCpuEngine) {
  ScratchFolder folder;
  WriteScene(folder);
  const auto run = Blur(folder, {"--device", "auto", "--threads", "2", "--verbose"}, "out.exr");
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const bool vulkan = std::getenv("LUMISK_VK_DEVICE") || d3d11vk::HasHardwareDevice();
  EXPECT_EQ(EngineLine(run.out), vulkan ? "engine: vulkan" : "engine: cpu, 2 threads") << run.out;
}

std::set<std::string> LoadedModules() {
  std::set<std::string> names;
  dl_iterate_phdr(
      [](dl_phdr_info* info, size_t, void* data) {
        if (info->dlpi_name && info->dlpi_name[0])
          static_cast<std::set<std::string>*>(data)->insert(info->dlpi_name);
        return 0;
      },
      &names);
  return names;
}

// What --device auto asks before it takes the CPU engine leaves no driver
// behind in the tool to weigh on the blur's memory, and answers as the
// layer's own probe does. The tool asks before it starts a thread; this
// process has the test framework's and the image library's, so a child of
// its own, with one thread, asks instead.
TEST(EngineChoice, TheDeviceProbeLeavesNoDriverLoaded) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const std::set<std::string> before = LoadedModules();
    const bool exists = lumisk_tool::HardwareDeviceQuestion().Answer();
    int left = 0;
    for (const std::string& name : LoadedModules())
      if (!before.count(name)) std::fprintf(stderr, "left loaded: %s\n", name.c_str()), ++left;
    _exit(left ? 2 : exists ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_NE(WEXITSTATUS(status), 2) << "the probe left drivers loaded";
  EXPECT_EQ(WEXITSTATUS(status) == 1, d3d11vk::HasHardwareDevice());
}

TEST(EngineChoice, TheCpuEnginesLinearFilesAreTheVulkanPathsBitForBit) {
  ScratchFolder folder;
  WriteScene(folder);
  const struct {
    std::vector<std::string> options;
    std::vector<std::string> cpuOnly;  // the CPU engine's own, which Vulkan refuses
  } settings[] = {
      {{}, {}},
      {{"--variant", "box", "--precision", "32", "--layered", "off"}, {}},
      {{"--variant", "block", "--max-radius", "5"}, {}},
      {{"--variant", "tent", "--precision", "32"}, {"--threads", "2"}},
  };
  for (const auto& setting : settings) {
    std::vector<std::string> cpu = setting.options, vulkan = setting.options;
    cpu.insert(cpu.end(), setting.cpuOnly.begin(), setting.cpuOnly.end());
    cpu.insert(cpu.end(), {"--device", "cpu"});
    vulkan.insert(vulkan.end(), {"--device", "vulkan"});
    ASSERT_EQ(Blur(folder, cpu, "cpu.exr").exitStatus, 0);
    ASSERT_EQ(Blur(folder, vulkan, "vulkan.exr").exitStatus, 0);
    const auto a = tool_test::ReadFile(folder.Path("cpu.exr")),
               b = tool_test::ReadFile(folder.Path("vulkan.exr"));
    ASSERT_EQ(a.values.size(), size_t{kWidth} * kHeight * 3);
    EXPECT_TRUE(a.values == b.values) << testing::PrintToString(cpu);
  }
}

// Vulkan has no use for --threads, which is no option for it.
TEST(EngineChoice, RefusesAnUnknownDeviceAndThreadsItCannotUse) {
  ScratchFolder folder;
  WriteScene(folder);
  for (const std::vector<std::string>& options : {std::vector<std::string>{"--device", "gpu"},
                                                  {"--threads", "0"},
                                                  {"--threads", "1025"},
                                                  {"--threads", "two"},
                                                  {"--threads", "4", "--device", "vulkan"}}) {
    const auto run = Blur(folder, options, "out.exr");
    EXPECT_EQ(run.exitStatus, 2) << testing::PrintToString(options);
    EXPECT_NE(run.err.find(options.front()), std::string::npos) << run.err;
  }
}

}  // namespace
