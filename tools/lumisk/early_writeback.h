// Starts the disk writing a file's bytes while its encoder is still making
// the rest: the output is synced before it is renamed into place
// (output_file.h), and that sync otherwise waits for every byte at once.
#pragma once

#include <cstdint>

namespace lumisk_tool {

class EarlyWriteback {
 public:
  explicit EarlyWriteback(int fd) : fd_(fd) {}

  // The file now holds bytes up to end, written in order: once enough are
  // new, asks the system to start writing them out, without waiting. A
  // refusal only stops the asking; the sync still judges the file.
  void Written(uint64_t end);

 private:
  int fd_;
  uint64_t started_ = 0;  // bytes before this are on their way out
  bool refused_ = false;
};

}  // namespace lumisk_tool
