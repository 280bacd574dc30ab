// A file that appears under its final name only when it is complete and on
// disk: it is written under a temporary name in the same folder
// (temporary_file.h), synced, and renamed over the output, and removed when
// the write does not finish. An output named by a symbolic link is written
// through it, and an existing output keeps its permissions (output_target.h).
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>

namespace lumisk_tool {

class PendingFile {
 public:
  // Creates the temporary file beside the output's target, first removing
  // what killed runs left for it; throws BadInput naming path when the
  // target is not a regular file or its folder cannot hold the file.
  explicit PendingFile(const std::string& path);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();  // removes the temporary file unless Commit ran

  // The temporary file, open for reading and writing until Commit.
  int descriptor() const { return fd_; }
  const std::string& temporaryPath() const { return temporary_; }

  // Syncs and closes the temporary file, gives it the permissions of the
  // file it replaces, and renames it into place. Throws BadInput naming the
  // path when the file system refuses a step, and Stopped (stop_signals.h)
  // instead of renaming when a signal asked the tool to stop.
  void Commit();

 private:
  std::string path_;    // as given, for messages
  std::string target_;  // where it goes, links followed
  std::optional<mode_t> mode_;
  std::string temporary_;
  int fd_ = -1;
  bool committed_ = false;
};

}  // namespace lumisk_tool
