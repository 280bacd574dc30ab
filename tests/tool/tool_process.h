// Runs the built lumisk program as a user would, and collects what it said.
#pragma once

#include <string>
#include <vector>

namespace tool_test {

struct ToolRun {
  int exitStatus = -1;  // -1 when the program did not exit normally
  std::string out;
  std::string err;
};

// Runs lumisk with arguments in folder (its working directory). A blur runs
// on the engine the environment's LUMISK_TEST_DEVICE names (cpu or vulkan)
// unless the arguments give --device themselves.
ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& folder);

}  // namespace tool_test
