/*
 * Expands a list of frames into numbers, part by part into one shared vector, so the first bad
 * part is the one reported and repeated frames stay repeated. Ranges count what the vector already
 * holds towards the limit before they add to it.
 */
#include "frame_list.h"

#include <sstream>

#include "tool_error.h"

namespace lumisk_tool {
namespace {

// Frame numbers stay below a billion, and a list at a million frames, so that
// a mistyped range is an error rather than an exhausted memory.
constexpr uint64_t kLargestFrame = 999999999;
constexpr size_t kMostFrames = 1000000;

ToolError BadPart(const std::string& part, const std::string& why) {
  return BadUsage("--frames: " + (part.empty() ? std::string("an empty part") : part) + " " + why);
}

// At most nine digits get through, so stoull cannot overflow; part serves the message alone.
uint32_t Number(const std::string& text, const std::string& part) {
  if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
    throw BadPart(part,
                  "is not a frame, a range such as 1-240 or a range with a step such as "
                  "1-240x2");
  const uint64_t value = std::stoull(text);
  if (value > kLargestFrame)
    throw BadPart(part, "is beyond frame " + std::to_string(kLargestFrame));
  return static_cast<uint32_t>(value);
}

void AddPart(const std::string& part, std::vector<uint32_t>& frames) {
  const size_t dash = part.find('-');
  if (dash == std::string::npos) {
    frames.push_back(Number(part, part));
    return;
  }
  // In 10-20x5 the dash is at 2 and the x at 5, so last is the two characters "20". Without an x
  // the length is huge and substr stops at the end.
  const size_t times = part.find('x', dash);
  const uint32_t first = Number(part.substr(0, dash), part);
  const uint32_t last = Number(part.substr(dash + 1, times - dash - 1), part);
  const uint32_t step = times == std::string::npos ? 1 : Number(part.substr(times + 1), part);
  if (last < first) throw BadPart(part, "runs backwards");
  if (step == 0) throw BadPart(part, "has a step of 0");
  // The quotient is one less than the range's count, hence >=: 1-240x2 gives 119 for its 120
  // frames.
  if ((last - first) / step + frames.size() >= kMostFrames)
    throw BadPart(part, "makes more than " + std::to_string(kMostFrames) + " frames");
  for (uint64_t frame = first; frame <= last; frame += step)
    frames.push_back(static_cast<uint32_t>(frame));
}

}  // namespace

std::vector<uint32_t> ParseFrameList(const std::string& text) {
  std::vector<uint32_t> frames;
  std::string part;
  std::istringstream parts(text + ",");  // the comma ends the last part, even an empty one
  while (std::getline(parts, part, ',')) AddPart(part, frames);
  // Single frames are added without a check of the limit, so the total is checked here.
  if (frames.size() > kMostFrames)
    throw BadPart(text, "makes more than " + std::to_string(kMostFrames) + " frames");
  return frames;
}

}  // namespace lumisk_tool
