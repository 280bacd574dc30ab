#include "output_file.h"

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "tool_error.h"

namespace lumisk_tool {

PendingFile::PendingFile(const std::string& path) : path_(path) {
  const std::filesystem::path target(path);
  if (target.filename().empty()) throw BadInput(path + ": names a folder, not a file");
  std::string hidden = ".";
  hidden += target.filename().string();
  hidden += ".XXXXXX";  // appended, not concatenated: GCC 12 warns falsely on the latter
  const std::string pattern = (target.parent_path() / hidden).string();
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  const int fd = mkstemp(name.data());
  if (fd < 0)
    throw BadInput(path + ": cannot create a file in its folder: " + std::strerror(errno));
  // mkstemp keeps the file private; the result gets the permissions any new file would.
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  temporary_ = name.data();
}

PendingFile::~PendingFile() {
  if (!committed_) std::remove(temporary_.c_str());
}

void PendingFile::Commit() {
  std::error_code error;
  std::filesystem::rename(temporary_, path_, error);
  if (error) throw BadInput(path_ + ": cannot be written: " + error.message());
  committed_ = true;
}

}  // namespace lumisk_tool
