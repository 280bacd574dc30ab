/*
 * The constructor resolves the target, clears leftovers and opens the temporary file; the caller
 * writes through descriptor() and then calls Commit once. A throw from Commit leaves committed_
 * false, so the destructor removes the temporary file.
 */
#include "output_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "output_target.h"
#include "stop_signals.h"
#include "temporary_file.h"
#include "tool_error.h"

namespace lumisk_tool {

PendingFile::PendingFile(const std::string& path) : path_(path) {
  if (std::filesystem::path(path).filename().empty())
    throw BadInput(path + ": names a folder, not a file");
  const OutputTarget target = ResolveOutputTarget(path);
  target_ = target.path;
  mode_ = target.mode;
  RemoveStaleTemporaryFiles(target_);
  fd_ = CreateTemporaryFile(target_, path_, temporary_);
}

PendingFile::~PendingFile() {
  if (fd_ >= 0) close(fd_);
  if (!committed_) RemoveTemporaryFile(temporary_);
}

void PendingFile::Commit() {
  // A file system may take bytes now and refuse them later, on the sync or
  // the close (NFS, quotas, delayed allocation): both count.
  const auto refused = [&](const char* step) {
    return BadInput(path_ + ": cannot be written: " + step + ": " + std::strerror(errno));
  };
  if (fsync(fd_) != 0) throw refused("sync");
  if (mode_ && fchmod(fd_, *mode_) != 0) throw refused("keeping its permissions");
  const int fd = fd_;
  // Cleared before the close, so that the destructor does not close the same descriptor again when
  // close reports an error.
  fd_ = -1;
  if (close(fd) != 0) throw refused("close");
  // The last point at which a stop request can still leave an existing output in place.
  ThrowIfStopped();
  if (std::rename(temporary_.c_str(), target_.c_str()) != 0) throw refused("rename");
  committed_ = true;
  ForgetTemporaryFile(temporary_);
}

}  // namespace lumisk_tool
