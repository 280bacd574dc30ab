// The --frames list: single frames, ranges and ranges with a step, separated
// by commas, as oiiotool takes them: 7, 1-240, 1-240x2, 1,5,10-20.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace lumisk_tool {

// The frames in the order listed. Throws BadUsage, naming the part at fault,
// for an empty part, a range that runs backwards, a step of 0 or text that is
// not a whole number from 0 up.
std::vector<uint32_t> ParseFrameList(const std::string& text);

}  // namespace lumisk_tool
