#include "device_probe.h"

#include <dirent.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "d3d11_vulkan.h"

namespace lumisk_tool {
namespace {

// Whether this thread is the process's only one: a child forked while
// another holds a lock could wait for it for ever.
bool OnlyThread() {
  DIR* tasks = opendir("/proc/self/task");
  if (!tasks) return false;
  int threads = 0;
  while (const dirent* entry = readdir(tasks))
    if (entry->d_name[0] != '.') ++threads;
  closedir(tasks);
  return threads == 1;
}

// The child's exit status, false where it cannot be had.
bool Reap(pid_t child, int& status) {
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  return true;
}

}  // namespace

HardwareDeviceQuestion::HardwareDeviceQuestion() {
  if (!OnlyThread()) return;
  child_ = fork();
  // The child ends without the process's exit handlers: its answer is all it gives.
  if (child_ == 0) _exit(d3d11vk::HasHardwareDevice() ? 0 : 1);
}

HardwareDeviceQuestion::~HardwareDeviceQuestion() {
  if (child_ <= 0 || answer_) return;
  kill(child_, SIGKILL);
  int status = 0;
  Reap(child_, status);
}

bool HardwareDeviceQuestion::Answer() {
  if (answer_) return *answer_;
  if (child_ < 0) {
    answer_ = d3d11vk::HasHardwareDevice();
  } else {
    // A child that failed in a driver found no device that works.
    int status = 0;
    answer_ = Reap(child_, status) && WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }
  return *answer_;
}

}  // namespace lumisk_tool
