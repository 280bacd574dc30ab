/*
 * Starts the tool as a child process with its output and errors sent to two files in a temporary
 * folder, then polls for its end and reads the files back. The constructor spawns, Finish waits
 * and collects, and the destructor kills a child not yet waited for before it deletes the files.
 * They share pid_: above 0 it is such a child, and -1 means there is nothing to wait for or kill.
 */
#include "tool_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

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

RunningTool::RunningTool(const std::vector<std::string>& arguments, const std::string& folder) {
  // The captured streams live in a folder of their own so that they never
  // show up among the files a test inspects.
  char capture[] = "/tmp/lumisk-tool-run-XXXXXX";
  if (!mkdtemp(capture)) throw std::runtime_error("cannot create a capture folder");
  capture_ = capture;
  const std::string outPath = capture_ + "/out", errPath = capture_ + "/err";

  // The shell changes folder and then becomes lumisk, so that the pid is the program's.
  std::vector<std::string> command = {"/bin/sh", "-c", "cd \"$0\" && exec \"$@\"", folder,
                                      LUMISK_TOOL_PATH};
  // The shell takes folder as $0 and the rest as $@, so spaces in an argument don't split it; if
  // cd fails, the tool never starts.
  const std::vector<std::string> given = WithTestDevice(arguments);
  command.insert(command.end(), given.begin(), given.end());
  std::vector<char*> argv;
  // argv points into command's strings, so command must not change from here until the spawn.
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  const int spawned = posix_spawn(&pid_, "/bin/sh", &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) pid_ = -1;
}

RunningTool::~RunningTool() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  unlink((capture_ + "/out").c_str());
  unlink((capture_ + "/err").c_str());
  rmdir(capture_.c_str());
}

std::string RunningTool::ErrorsSoFar() const {
  return ReadAll(capture_ + "/err");
}

ToolRun RunningTool::Finish(std::chrono::seconds deadline) {
  ToolRun run;
  if (pid_ > 0) {
    const auto end = std::chrono::steady_clock::now() + deadline;
    int status = 0;
    pid_t waited = 0;
    while ((waited = waitpid(pid_, &status, WNOHANG)) == 0) {
      if (std::chrono::steady_clock::now() > end) {
        run.timedOut = true;
        kill(pid_, SIGKILL);
        // This wait blocks until the killed child is reaped. The child may have ended by itself
        // just before, so timedOut keeps either status out of the result.
        waited = waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (waited == pid_ && WIFEXITED(status) && !run.timedOut) run.exitStatus = WEXITSTATUS(status);
    if (waited == pid_ && WIFSIGNALED(status) && !run.timedOut) run.signal = WTERMSIG(status);
    // Once reaped, the number may go to another process, which the destructor must not kill.
    pid_ = -1;
  }
  run.out = ReadAll(capture_ + "/out");
  run.err = ReadAll(capture_ + "/err");
  return run;
}

ToolRun RunTool(const std::vector<std::string>& arguments, const std::string& folder) {
  // The temporary lives to the end of this statement, so Finish has read the files before the
  // destructor deletes them.
  return RunningTool(arguments, folder).Finish();
}

}  // namespace tool_test
