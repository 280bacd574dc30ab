#include "tool_process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace tool_test {
namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream file(path);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

// The blur runs on the engine LUMISK_TEST_DEVICE names, which ctest sets for
// each of its two runs of these tests, unless the test names one itself.
std::vector<std::string> WithTestDevice(std::vector<std::string> arguments) {
  const char* device = std::getenv("LUMISK_TEST_DEVICE");
  if (!device || arguments.empty() || arguments.front() != "blur") return arguments;
  for (const std::string& argument : arguments)
    if (argument == "--device") return arguments;
  arguments.insert(arguments.begin() + 1, {"--device", device});
  return arguments;
}

}  // namespace

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& folder) {
  // The captured streams live in a folder of their own so that they never
  // show up among the files a test inspects.
  char capture[] = "/tmp/lumisk-tool-run-XXXXXX";
  if (!mkdtemp(capture)) throw std::runtime_error("cannot create a capture folder");
  const std::string outPath = std::string(capture) + "/out",
                    errPath = std::string(capture) + "/err";

  std::vector<std::string> command = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder,
                                      LUMISK_TOOL_PATH};
  const std::vector<std::string> given = WithTestDevice(arguments);
  command.insert(command.end(), given.begin(), given.end());
  std::vector<char*> argv;
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, "/bin/sh", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  ToolRun run;
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status))
    run.exitStatus = WEXITSTATUS(status);
  run.out = ReadAll(outPath);
  run.err = ReadAll(errPath);
  unlink(outPath.c_str());
  unlink(errPath.c_str());
  rmdir(capture);
  return run;
}

}  // namespace tool_test
