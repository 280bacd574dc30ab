// A file that appears under its final name only when it is complete: it is
// written under a temporary name in the same folder, so that the rename is
// atomic, and removed when the write does not finish.
#pragma once

#include <string>

namespace lumisk_tool {

class PendingFile {
 public:
  // Creates the temporary file beside path; throws BadInput when the folder
  // cannot hold it.
  explicit PendingFile(const std::string& path);
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;
  ~PendingFile();  // removes the temporary file unless Commit ran

  const std::string& temporaryPath() const { return temporary_; }
  // Renames the temporary file to the final name.
  void Commit();

 private:
  std::string path_;
  std::string temporary_;
  bool committed_ = false;
};

}  // namespace lumisk_tool
