// Where a reader puts one channel of a file: straight into the buffer that
// uses it (a frame's canvas, a coc), so that no plane of the channel is made
// and copied.
#pragma once

#include <cstddef>
#include <optional>

namespace lumisk_tool {

struct ChannelTarget {
  std::optional<size_t> channel;  // the file's channel of that index; nothing: fill
  float fill = 0.0f;              // every value, without a channel
  float* first = nullptr;         // the top-left pixel's value
  size_t pixelStride = 1;         // floats from a pixel to the next in its row
  size_t rowStride = 0;           // floats from a row to the next
};

}  // namespace lumisk_tool
