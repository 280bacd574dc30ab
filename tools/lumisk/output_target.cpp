#include "output_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "file_kind.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// As many links as the kernel follows before it gives up with ELOOP.
constexpr int kMostLinks = 40;

}  // namespace

OutputTarget ResolveOutputTarget(const std::string& path) {
  std::filesystem::path current = path;
  for (int links = 0;; ++links) {
    struct stat status = {};
    if (lstat(current.c_str(), &status) != 0) {
      // Nothing there yet: the output is new, or its folder is missing,
      // which creating the temporary file beside it reports.
      if (errno == ENOENT || errno == ENOTDIR) return {current.string(), std::nullopt};
      throw BadInput(path + ": cannot be written: " + std::strerror(errno));
    }
    if (!S_ISLNK(status.st_mode)) {
      const std::string kind = NonRegularKind(status.st_mode);
      if (!kind.empty())
        throw BadInput(path +
                       (current == path ? ": is " : ": leads to " + current.string() + ", ") +
                       kind + "; outputs replace regular files only");
      return {current.string(), status.st_mode & 07777};
    }
    if (links == kMostLinks)
      throw BadInput(path + ": cannot be written: too many levels of symbolic links");
    std::error_code error;
    const std::filesystem::path target = std::filesystem::read_symlink(current, error);
    if (error) throw BadInput(path + ": cannot be written: " + error.message());
    current = target.is_absolute() ? target : current.parent_path() / target;
  }
}

}  // namespace lumisk_tool
