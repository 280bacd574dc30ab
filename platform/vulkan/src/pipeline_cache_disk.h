// Where the pipeline cache lives on disk, and reading and replacing its file
// so that a reader never sees half of one.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11vk {

// $XDG_CACHE_HOME/lumisk when XDG_CACHE_HOME is an absolute path, else
// $HOME/.cache/lumisk when HOME is; empty when neither is.
std::string PipelineCacheDirectory();

// The whole file; false when it cannot be read, is implausibly large or is
// anything but a regular file (a link, a named pipe, a device), which it
// neither follows nor waits on.
bool ReadWholeFile(const std::string& path, std::vector<uint8_t>* bytes);

// Writes a temporary file of a unique name beside `name`, syncs it and renames
// it over `name`, creating the directory (and its parents, mode 0700) first.
// Readers see either the old file or the new one; false leaves the old one.
bool ReplaceFile(const std::string& directory, const std::string& name,
                 const std::vector<uint8_t>& bytes);

}  // namespace d3d11vk
