#include "pipeline_cache_disk.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>

namespace d3d11vk {
namespace {

// Far beyond what a few dozen compute pipelines take; a larger file is not ours.
constexpr off_t kLargestFile = off_t{256} << 20;

bool Absolute(const char* path) {
  return path && path[0] == '/';
}

bool MakeDirectories(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat status;
  return stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool WriteAll(int fd, const std::vector<uint8_t>& bytes) {
  size_t written = 0;
  while (written < bytes.size()) {
    const ssize_t count = write(fd, bytes.data() + written, bytes.size() - written);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return false;
    written += static_cast<size_t>(count);
  }
  return true;
}

// Unique among processes (the pid) and among devices of one process (random).
std::string TemporaryName(const std::string& name) {
  static thread_local std::mt19937_64 random{std::random_device{}()};
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, ".%ld.%016llx.tmp", static_cast<long>(getpid()),
                static_cast<unsigned long long>(random()));
  return "." + name + suffix;
}

}  // namespace

std::string PipelineCacheDirectory() {
  const char* xdg = std::getenv("XDG_CACHE_HOME");
  if (Absolute(xdg)) return std::string(xdg) + "/lumisk";
  const char* home = std::getenv("HOME");
  if (Absolute(home)) return std::string(home) + "/.cache/lumisk";
  return {};
}

bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes) {
  // A named pipe in the file's place would block a plain open until someone
  // writes to it, and a link may lead anywhere: neither is the cache's file.
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW);
  if (fd < 0) return false;
  struct stat status;
  bool ok = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size <= kLargestFile;
  if (ok) {
    bytes->resize(static_cast<size_t>(status.st_size));
    size_t done = 0;
    while (ok && done < bytes->size()) {
      const ssize_t count = read(fd, bytes->data() + done, bytes->size() - done);
      if (count < 0 && errno == EINTR) continue;
      ok = count > 0;
      if (ok) done += static_cast<size_t>(count);
    }
  }
  close(fd);
  return ok;
}

bool ReplaceFile(const std::string& directory, const std::string& name,
                 const std::vector<uint8_t>& bytes) {
  if (directory.empty() || !MakeDirectories(directory)) return false;
  const std::string temporary = directory + "/" + TemporaryName(name);
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temporary.c_str(), (directory + "/" + name).c_str()) == 0;
  if (!ok) {
    unlink(temporary.c_str());
    return false;
  }
  // The rename itself survives a power loss only once the directory is synced.
  const int dirFd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

}  // namespace d3d11vk
