#include "colour_limits.h"

#include <charconv>
#include <cmath>

#include "tool_error.h"

namespace lumisk_tool {

namespace {

// The shortest text that reads back as value: 100000008 just past the limit,
// where six digits would show the limit itself.
std::string Shortest(float value) {
  char text[32];
  const auto written = std::to_chars(text, text + sizeof text, value);
  return std::string(text, written.ptr);
}

}  // namespace

void CheckColours(const std::string& path, const RgbaView& image) {
  static const char* const kChannels[] = {"red", "green", "blue", "alpha"};
  const int channels = image.storage.alpha ? 4 : 3;
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      for (int c = 0; c < channels; ++c) {
        const float value = image.At(x, y)[c];
        if (std::isfinite(value) && std::fabs(value) <= kLargestColour) continue;
        throw BadInput(path + ": pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                       ") holds " + Shortest(value) + " in " + kChannels[c] +
                       "; colours must be finite and at most " + Shortest(kLargestColour) +
                       " in magnitude");
      }
}

}  // namespace lumisk_tool
