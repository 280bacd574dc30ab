#include "cpu_reach.h"

#include <algorithm>
#include <cmath>

namespace ORBIQ::cpu {

void FindReach(const Image& image, int maxRadius, bool layered, int yBegin, int yEnd,
               uint8_t* reach) {
  const int strips = StripsOf(image.width);
  for (int y = yBegin; y < yEnd; ++y)
    for (int strip = 0; strip < strips; ++strip) {
      const int xEnd = std::min(image.width, (strip + 1) * kStripWidth);
      float largest = 0.0f;
      for (int x = strip * kStripWidth; x < xEnd; ++x) {
        const float coc = image.SpreadCoc(x, y);
        const float radius = layered && !IsNear(coc) ? static_cast<float>(maxRadius)
                                                     : ClampedFractionalRadius(coc, maxRadius);
        largest = std::max(largest, radius);
      }
      reach[size_t(y) * strips + strip] = static_cast<uint8_t>(std::ceil(largest));
    }
}

}  // namespace ORBIQ::cpu
