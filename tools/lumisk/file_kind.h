// What a path names when it is not a regular file, as messages say it.
#pragma once

#include <sys/types.h>

#include <string>

namespace lumisk_tool {

// "a folder", "a character device", "a named pipe" and so on for the kind of
// file mode holds (st_mode); empty for a regular file.
std::string NonRegularKind(mode_t mode);

// Throws BadInput naming path unless it names a regular file, links
// followed: missing, unreadable, a folder, a device, a named pipe or a socket
// each say so. No decoder sees such a path: reading a device such as
// /dev/zero never ends and opening a named pipe waits for a writer.
void CheckInputFile(const std::string& path);

}  // namespace lumisk_tool
