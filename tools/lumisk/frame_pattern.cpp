#include "frame_pattern.h"

#include "tool_error.h"

namespace lumisk_tool {
namespace {

// More digits than any frame number has say the name means something else.
constexpr uint32_t kWidestField = 10;

// As oiiotool counts them: # stands for four digits, @ for one.
constexpr uint32_t kDigitsOfHash = 4;

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The length of the frame field at path[at] and its width; 0 when none starts there.
size_t FieldAt(const std::string& path, size_t at, uint32_t& width) {
  if (path[at] == '#' || path[at] == '@') {
    size_t end = at;
    for (width = 0; end < path.size() && (path[end] == '#' || path[end] == '@'); ++end)
      width += path[end] == '#' ? kDigitsOfHash : 1;
    return end - at;
  }
  if (path[at] != '%') return 0;
  size_t end = at + 1;
  while (end < path.size() && IsDigit(path[end])) ++end;
  const std::string digits = path.substr(at + 1, end - at - 1);
  const bool padded = digits.empty() || (digits[0] == '0' && digits.size() <= 3);
  if (end == path.size() || path[end] != 'd' || !padded)
    throw BadUsage(path + ": a frame field is %d or %0Nd, as in beauty.%04d.exr");
  width = digits.empty() ? 0 : static_cast<uint32_t>(std::stoul(digits));
  return end + 1 - at;
}

}  // namespace

std::optional<FramePattern> ParseFramePattern(const std::string& path) {
  std::optional<FramePattern> found;
  for (size_t at = 0; at < path.size();) {
    uint32_t width = 0;
    const size_t length = FieldAt(path, at, width);
    if (!length) {
      ++at;
      continue;
    }
    if (found) throw BadUsage(path + ": names more than one frame field");
    if (width > kWidestField)
      throw BadUsage(path + ": a frame field of " + std::to_string(width) + " digits; at most " +
                     std::to_string(kWidestField) + " (# stands for four digits, @ for one)");
    found = FramePattern{path.substr(0, at), path.substr(at + length), width};
    at += length;
  }
  return found;
}

std::string FramePath(const FramePattern& pattern, uint32_t frame) {
  std::string digits = std::to_string(frame);
  if (digits.size() < pattern.width) digits.insert(0, pattern.width - digits.size(), '0');
  return pattern.before + digits + pattern.after;
}

}  // namespace lumisk_tool
