#include "early_writeback.h"

#include <fcntl.h>

namespace lumisk_tool {
namespace {

// Large enough that a 1920 x 1080 frame asks a handful of times.
constexpr uint64_t kStep = uint64_t{4} << 20;

}  // namespace

void EarlyWriteback::Written(uint64_t end) {
  if (refused_ || end < started_ + kStep) return;
  refused_ = sync_file_range(fd_, static_cast<off_t>(started_), static_cast<off_t>(end - started_),
                             SYNC_FILE_RANGE_WRITE) != 0;
  started_ = end;
}

}  // namespace lumisk_tool
