// Runs the built lumisk program as a user would, and collects what it said.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace tool_test {

struct ToolRun {
  int exitStatus = -1;    // -1 when the program did not exit normally
  int signal = 0;         // the signal that ended it, if one did
  bool timedOut = false;  // it outlived its deadline and was killed
  std::string out;
  std::string err;
};

// lumisk started with arguments in folder (its working directory), running
// until Finish; a run never finished is killed when this goes.
class RunningTool {
 public:
  RunningTool(const std::vector<std::string>& arguments, const std::string& folder);
  RunningTool(const RunningTool&) = delete;
  RunningTool& operator=(const RunningTool&) = delete;
  ~RunningTool();

  pid_t pid() const { return pid_; }
  // What it wrote to standard error so far.
  std::string ErrorsSoFar() const;
  // Waits for the end, killing the program once deadline has passed.
  ToolRun Finish(std::chrono::seconds deadline = std::chrono::seconds(600));

 private:
  std::string capture_;  // a folder of its own for the captured streams
  pid_t pid_ = -1;
};

// Runs lumisk with arguments in folder (its working directory). A blur runs
// on the engine the environment's LUMISK_TEST_DEVICE names (cpu or vulkan)
// unless the arguments give --device themselves.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& folder);

}  // namespace tool_test
