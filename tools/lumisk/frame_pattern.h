// Names of frame sequences as oiiotool writes them: beauty.%04d.exr (printf
// style, %d for no padding) or beauty.#.exr (four digits of zero padding per
// #, one per @: beauty.@@@.exr pads to three), one frame field a name.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace lumisk_tool {

struct FramePattern {
  std::string before;  // the name up to the frame field
  std::string after;   // the name after it
  uint32_t width = 0;  // the least number of digits, zero-padded
};

// The frame field of path, or nothing when path names one file. Throws
// BadUsage, naming path, for a second field or a % field other than %d or %0Nd.
std::optional<FramePattern> ParseFramePattern(const std::string& path);

// The name of one frame: 7 in beauty.%04d.exr is beauty.0007.exr.
std::string FramePath(const FramePattern& pattern, uint32_t frame);

}  // namespace lumisk_tool
