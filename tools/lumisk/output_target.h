// Where writing an output puts it. An output named by a symbolic link is
// written through the link, to the file it leads to, and the link stays; an
// existing output keeps its permissions. Anything but a regular file at the
// end of the links (a folder, a device, a named pipe, a socket) is refused,
// never replaced.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace lumisk_tool {

struct OutputTarget {
  std::string path;            // the output's name, its links followed
  std::optional<mode_t> mode;  // the permission bits of the file already there
};

// Follows path's links as open() would. Throws BadInput naming path when
// they loop or lead to something that is not a regular file.
OutputTarget ResolveOutputTarget(const std::string& path);

}  // namespace lumisk_tool
