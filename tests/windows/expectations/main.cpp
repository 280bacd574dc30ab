// lumisk_wine_expectations FOLDER: what lumisk.dll must do under Wine, from
// this build's library, written into FOLDER for the Windows check
// (scripts/windows-cross-check.sh): steps.txt, the scenario's steps
// (step_listing.h), and cpu_frames.bin, the CPU engine's frames
// (cpu_frames_file.h). Exit status 1 when either cannot be made.
#include <stdio.h>

#include <fstream>
#include <string>

#include "expected_cpu_frames.h"
#include "expected_steps.h"

namespace {

// Not one a core: the Windows check renders with other counts and one a core.
constexpr uint32_t kThreads = 4;

bool WriteSteps(const std::string& path, std::string& error) {
  std::vector<wine_check::StepRecord> records;
  if (!wine_check::ExpectedSteps(records, error)) return false;
  std::ofstream out(path, std::ios::trunc);
  wine_check::WriteListing(out, records);
  out.close();
  if (!out) error = "cannot write " + path;
  return static_cast<bool>(out);
}

bool WriteCpuFrames(const std::string& path, std::string& error) {
  wine_check::CpuFrames frames;
  return wine_check::RenderExpectedCpuFrames(kThreads, frames, error) &&
         wine_check::WriteCpuFrames(path, frames, error);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::string error;
  if (!WriteSteps(folder + "/steps.txt", error) ||
      !WriteCpuFrames(folder + "/cpu_frames.bin", error)) {
    fprintf(stderr, "%s: %s\n", argv[0], error.c_str());
    return 1;
  }
  return 0;
}
