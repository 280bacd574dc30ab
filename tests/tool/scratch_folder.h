// A fresh folder under the system's temporary folder for one test's files,
// removed with everything in it when the test ends.
#pragma once

#include <string>
#include <vector>

namespace tool_test {

class ScratchFolder {
 public:
  ScratchFolder();
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  ~ScratchFolder();

  std::string Path(const std::string& name) const;  // a file in the folder
  std::vector<std::string> Names() const;           // every entry, hidden ones too, sorted

 private:
  std::string path_;
};

}  // namespace tool_test
