#include "device_probe.h"

#include <dirent.h>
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

}  // namespace

bool HardwareDeviceExists() {
  if (!OnlyThread()) return d3d11vk::HasHardwareDevice();
  const pid_t child = fork();
  if (child < 0) return d3d11vk::HasHardwareDevice();
  // The child ends without the process's exit handlers: its answer is all it gives.
  if (child == 0) _exit(d3d11vk::HasHardwareDevice() ? 0 : 1);
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return false;
  // A child that failed in a driver found no device that works.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace lumisk_tool
