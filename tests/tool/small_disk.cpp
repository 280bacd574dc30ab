/*
 * Mounts a size-limited tmpfs, keeps the outcome in mounted_ and fills the space down to a
 * requested remainder, which FillLeaving works out from FreeBytes.
 */
#include "small_disk.h"

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

namespace tool_test {

SmallDisk::SmallDisk(const std::string& folder, size_t bytes) : folder_(folder) {
  const std::string options = "size=" + std::to_string(bytes);
  mounted_ = mount("tmpfs", folder.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
  if (!mounted_) whyNot_ = "cannot mount a tmpfs on " + folder + ": " + std::strerror(errno);
}

SmallDisk::~SmallDisk() {
  // Lazily, should a file still be open there: the folder goes with the test.
  if (mounted_) umount2(folder_.c_str(), MNT_DETACH);
}

size_t SmallDisk::FreeBytes() const {
  struct statvfs status = {};
  if (statvfs(folder_.c_str(), &status) != 0) return 0;
  // f_bavail counts blocks of f_frsize bytes, not of f_bsize.
  return size_t(status.f_bavail) * status.f_frsize;
}

bool SmallDisk::FillLeaving(size_t left) const {
  const size_t free = FreeBytes();
  // Both are unsigned, so free - left would wrap to a huge size.
  if (free < left) return false;
  std::ofstream filler(folder_ + "/filler", std::ios::binary);
  const std::vector<char> bytes(free - left, 'x');
  filler.write(bytes.data(), std::streamsize(bytes.size()));
  // Closing flushes what the stream still buffers, so a write that fails only then also turns the
  // result false.
  filler.close();
  return bool(filler);
}

}  // namespace tool_test
