// Writes into an open file at chosen offsets, keeping the first failure. The
// encoders the tool drives do not all stop cleanly at a refused write
// (libjpeg ends the whole process on a short one), so they are told every
// write succeeded and the file is judged once they are done: whether it took
// every byte. Header-only, for the image module too.
#pragma once

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>

namespace lumisk_tool {

class FileWrites {
 public:
  explicit FileWrites(int fd) : fd_(fd) {}

  // Writes count bytes at offset, unless an earlier write failed; false once any has.
  bool WriteAt(const void* bytes, size_t count, uint64_t offset) {
    const char* next = static_cast<const char*>(bytes);
    for (size_t left = count; failure_ == 0 && left > 0;) {
      const ssize_t written = pwrite(fd_, next, left, static_cast<off_t>(offset));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) {
        failure_ = written < 0 ? errno : ENOSPC;  // a regular file takes at least a byte
        break;
      }
      next += written;
      left -= static_cast<size_t>(written);
      offset += static_cast<uint64_t>(written);
      end_ = std::max(end_, offset);
    }
    return failure_ == 0;
  }

  // Up to count bytes from offset; fewer at the end of the file or on a failure.
  size_t ReadAt(void* bytes, size_t count, uint64_t offset) const {
    size_t done = 0;
    while (done < count) {
      const ssize_t got = pread(fd_, static_cast<char*>(bytes) + done, count - done,
                                static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<size_t>(got);
    }
    return done;
  }

  // Just past the furthest byte written.
  uint64_t end() const { return end_; }
  // The errno of the first write the file refused; 0 while none has been.
  int failure() const { return failure_; }

 private:
  int fd_;
  int failure_ = 0;
  uint64_t end_ = 0;
};

}  // namespace lumisk_tool
