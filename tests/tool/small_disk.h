// A file system of a few hundred kilobytes for one test to fill: a tmpfs
// mounted on a folder of its own, unmounted when the test ends. Mounting needs
// root (CAP_SYS_ADMIN); where it is refused, the test skips with the reason.
#pragma once

#include <cstddef>
#include <string>

namespace tool_test {

class SmallDisk {
 public:
  // Mounts bytes of tmpfs on folder, which must exist and be empty.
  SmallDisk(const std::string& folder, size_t bytes);
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;
  ~SmallDisk();

  bool mounted() const { return mounted_; }
  const std::string& whyNot() const { return whyNot_; }  // when not mounted

  // Writes a file named filler that leaves about left bytes free; false when
  // it cannot.
  bool FillLeaving(size_t left) const;
  size_t FreeBytes() const;

 private:
  std::string folder_;
  bool mounted_ = false;
  std::string whyNot_;
};

}  // namespace tool_test
