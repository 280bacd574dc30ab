#include "temporary_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <vector>

#include "tool_error.h"

namespace lumisk_tool {
namespace {

constexpr const char* kMark = ".lumisk-";
constexpr size_t kRandomLetters = 6;

// The names of the temporary files that this process still has to remove
// should it end by exit() mid-write, as a library may make it. Never
// destroyed: the handler runs after static objects are.
struct Live {
  std::mutex mutex;
  std::set<std::string> paths;
};

void RemoveLiveFiles();

Live& LiveFiles() {
  static Live* live = [] {
    Live* created = new Live;
    std::atexit(RemoveLiveFiles);
    return created;
  }();
  return *live;
}

void RemoveLiveFiles() {
  Live& live = LiveFiles();
  std::lock_guard<std::mutex> lock(live.mutex);
  for (const std::string& path : live.paths) unlink(path.c_str());
  live.paths.clear();
}

std::string RandomLetters() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  thread_local std::mt19937_64 random{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof kLetters - 2);
  std::string letters;
  for (size_t i = 0; i < kRandomLetters; ++i) letters += kLetters[pick(random)];
  return letters;
}

// The process of a temporary file's name, for the output named name; 0 when
// the name is no temporary file of that output.
pid_t WriterOf(const std::string& entry, const std::string& name) {
  std::string prefix = ".";  // appended: GCC 12 warns falsely on "." + a string
  prefix.append(name).append(kMark);
  if (entry.compare(0, prefix.size(), prefix) != 0) return 0;
  const std::string rest = entry.substr(prefix.size());
  const size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string::npos || rest.size() != dash + 1 + kRandomLetters ||
      rest.find_first_not_of("0123456789") != dash)
    return 0;
  return static_cast<pid_t>(std::strtol(rest.c_str(), nullptr, 10));
}

// The output's name that a hidden entry is a temporary file of, if it is one.
std::string OutputOf(const std::string& entry) {
  const size_t mark = entry.rfind(kMark);
  if (entry.empty() || entry[0] != '.' || mark == std::string::npos || mark < 2) return "";
  const std::string name = entry.substr(1, mark - 1);
  return WriterOf(entry, name) ? name : "";
}

// A writer is gone when its process is and nobody holds the file's lock: the
// lock guards against a process that took over the number.
bool WriterIsGone(const std::string& path, pid_t writer) {
  if (kill(writer, 0) == 0 || errno != ESRCH) return false;
  const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status = {};
  const bool gone =
      fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return gone;
}

// Each folder's temporary files by the output they are for, as first seen.
struct Leftovers {
  std::mutex mutex;
  std::map<std::string, std::map<std::string, std::vector<std::string>>> byFolder;
};

Leftovers& LeftoversSeen() {
  static Leftovers leftovers;
  return leftovers;
}

std::map<std::string, std::vector<std::string>> LookThrough(const std::filesystem::path& folder) {
  std::map<std::string, std::vector<std::string>> found;
  std::error_code error;
  const std::filesystem::path listed = folder.empty() ? "." : folder;
  for (auto it = std::filesystem::directory_iterator(listed, error);
       !error && it != std::filesystem::directory_iterator(); it.increment(error)) {
    const std::string entry = it->path().filename().string();
    const std::string output = OutputOf(entry);
    if (!output.empty()) found[output].push_back(entry);
  }
  return found;
}

}  // namespace

int CreateTemporaryFile(const std::string& target, const std::string& shownPath,
                        std::string& path) {
  const std::filesystem::path output(target);
  std::string stem = ".";
  stem.append(output.filename().string())
      .append(kMark)
      .append(std::to_string(getpid()))
      .append("-");
  for (int attempt = 0;; ++attempt) {
    const std::string candidate = (output.parent_path() / (stem + RandomLetters())).string();
    // 0666 and the process's umask: the permissions any new file gets.
    const int fd = open(candidate.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno == EEXIST && attempt < 100) continue;
    if (fd < 0)
      throw BadInput(shownPath + ": cannot create a file in its folder: " + std::strerror(errno));
    {
      Live& live = LiveFiles();
      std::lock_guard<std::mutex> lock(live.mutex);
      live.paths.insert(candidate);
    }
    path = candidate;
    if (flock(fd, LOCK_EX) != 0) {
      const int failure = errno;
      close(fd);
      RemoveTemporaryFile(candidate);
      throw BadInput(shownPath + ": cannot lock a file in its folder: " + std::strerror(failure));
    }
    return fd;
  }
}

void ForgetTemporaryFile(const std::string& path) {
  Live& live = LiveFiles();
  std::lock_guard<std::mutex> lock(live.mutex);
  live.paths.erase(path);
}

void RemoveTemporaryFile(const std::string& path) {
  unlink(path.c_str());
  ForgetTemporaryFile(path);
}

void RemoveStaleTemporaryFiles(const std::string& target) {
  const std::filesystem::path output(target);
  const std::string name = output.filename().string();
  Leftovers& leftovers = LeftoversSeen();
  std::lock_guard<std::mutex> lock(leftovers.mutex);
  const std::string folder = output.parent_path().string();
  auto seen = leftovers.byFolder.find(folder);
  if (seen == leftovers.byFolder.end())
    seen = leftovers.byFolder.emplace(folder, LookThrough(output.parent_path())).first;
  const auto stale = seen->second.find(name);
  if (stale == seen->second.end()) return;
  for (const std::string& entry : stale->second) {
    const std::string path = (output.parent_path() / entry).string();
    // At best: a file that cannot be removed stays, as it was.
    if (WriterIsGone(path, WriterOf(entry, name))) unlink(path.c_str());
  }
  seen->second.erase(stale);
}

}  // namespace lumisk_tool
