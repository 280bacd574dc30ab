#include "cpu_reach.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "constants.h"

namespace ORBIQ::cpu {
namespace {

// kNearCoc and -inf: a coc between them, both included, is the near field's
// (IsNearCoc); its bits, sign and all, lie between theirs.
constexpr uint32_t kNearBits = std::bit_cast<uint32_t>(kNearCoc), kMinusInfinity = 0xFF800000u;
static_assert(kNearCoc < 0.0f, "negative floats order their bits as their magnitudes");

}  // namespace

void FindReach(const Image& image, int maxRadius, bool layered, int yBegin, int yEnd,
               uint8_t* reach) {
  const int strips = StripsOf(image.width);
  for (int y = yBegin; y < yEnd; ++y) {
    const float* cocs = image.SpreadCocRow(y);
    for (int strip = 0; strip < strips; ++strip) {
      const int xEnd = std::min(image.width, (strip + 1) * kStripWidth);
      // The largest magnitude as bits, whose order is the magnitudes' own,
      // with a NaN as 0 (ClampedFractionalRadius), and whether a pixel is far.
      uint32_t largest = 0;
      bool far = false;
      for (int x = strip * kStripWidth; x < xEnd; ++x) {
        const uint32_t bits = BitsOf(cocs[x]), magnitude = bits & 0x7FFFFFFFu;
        largest = std::max(largest, magnitude > 0x7F800000u ? 0u : magnitude);
        far = far || bits < kNearBits || bits > kMinusInfinity;
      }
      const float radius = layered && far
                               ? static_cast<float>(maxRadius)
                               : std::min(FloatOf(largest), static_cast<float>(maxRadius));
      reach[size_t(y) * strips + strip] = static_cast<uint8_t>(std::ceil(radius));
    }
  }
}

}  // namespace ORBIQ::cpu
