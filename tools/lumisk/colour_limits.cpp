#include "colour_limits.h"

#include <cmath>
#include <sstream>

#include "tool_error.h"

namespace lumisk_tool {

void CheckColours(const std::string& path, const RgbaImage& image) {
  static const char* const kChannels[] = {"red", "green", "blue"};
  for (uint32_t y = 0; y < image.height; ++y)
    for (uint32_t x = 0; x < image.width; ++x)
      for (int c = 0; c < 3; ++c) {
        const float value = image.At(x, y)[c];
        if (std::isfinite(value) && std::fabs(value) <= kLargestColour) continue;
        std::ostringstream message;
        message << path << ": pixel (" << x << ", " << y << ") holds " << value << " in "
                << kChannels[c] << "; colours must be finite and at most " << kLargestColour
                << " in magnitude";
        throw BadInput(message.str());
      }
}

}  // namespace lumisk_tool
