/*
 * Puts a file mode into words and, from a path's stat, throws BadInput unless the path names a
 * regular file.
 */
#include "file_kind.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "tool_error.h"

namespace lumisk_tool {

std::string NonRegularKind(mode_t mode) {
  if (S_ISREG(mode)) return "";
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISLNK(mode)) return "a symbolic link";
  return "a special file";
}

// stat follows links, so the kind judged is the target's, and a link whose target is gone reports
// "no such file".
void CheckInputFile(const std::string& path) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) throw BadInput(path + ": no such file");
    throw BadInput(path + ": cannot be read: " + std::strerror(errno));
  }
  const std::string kind = NonRegularKind(status.st_mode);
  if (!kind.empty()) throw BadInput(path + ": is " + kind + ", not an image file");
}

}  // namespace lumisk_tool
