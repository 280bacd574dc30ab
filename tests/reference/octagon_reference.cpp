#include "octagon_reference.h"

#include <cmath>
#include <limits>

namespace reference {
namespace {

using Value = std::array<int64_t, 4>;

// The octagon's extent (a, b) from first principles: the regular octagon's
// vertices at 22.5 degrees from the axes on the circle of radius n + 0.5,
// rounded down to pixels in single precision as a kernel computes it.
std::array<int, 2> Extent(int n) {
  const float r = static_cast<float>(n) + 0.5f;
  return {static_cast<int>(r * std::sin(0.39269908f)),
          static_cast<int>(r * std::cos(0.39269908f))};
}

int Pixels(int n) {
  int pixels = 0;
  const int b = Extent(n)[1];
  for (int y = -b; y <= b; ++y)
    for (int x = -b; x <= b; ++x) pixels += InsideOctagon(n, x, y);
  return pixels;
}

// Round to nearest even and saturate, NaN to 0: at 32 bits to the int32
// range, at 64 bits to the largest float below 2^61.
int64_t RoundSaturated(float x, ORBIQ::LUMISK_PRECISION precision) {
  if (std::isnan(x)) return 0;
  if (precision == ORBIQ::LUMISK_PRECISION_32) return SaturateToInt(x);
  const float largest = 2305842871774740480.0f;  // 2^61 - 2^37
  return static_cast<int64_t>(std::fmin(std::fmax(std::nearbyint(x), -largest), largest));
}

Value FixedPoint(const std::array<float, 4>& color, float f, ORBIQ::LUMISK_PRECISION precision) {
  return {RoundSaturated(color[0] * f, precision), RoundSaturated(color[1] * f, precision),
          RoundSaturated(color[2] * f, precision), RoundSaturated(f, precision)};
}

bool NearTie(const std::array<float, 4>& color, float f, ORBIQ::LUMISK_PRECISION precision) {
  const float inf = std::numeric_limits<float>::infinity();
  const Value value = FixedPoint(color, f, precision);
  return FixedPoint(color, std::nextafter(f, inf), precision) != value ||
         FixedPoint(color, std::nextafter(f, -inf), precision) != value;
}

float ScaleFactor(int32_t exponent, ORBIQ::LUMISK_PRECISION precision) {
  const int32_t largest = precision == ORBIQ::LUMISK_PRECISION_64 ? 62 : 31;
  return std::ldexp(1.0f, exponent < 0 ? 0 : exponent > largest ? largest : exponent);
}

// |coc| clamped to maxRadius with its fraction; NaN gives 0.
float FractionalRadius(float coc, uint32_t maxRadius) {
  if (std::isnan(coc)) return 0.0f;
  return std::fmin(std::fabs(coc), static_cast<float>(maxRadius));
}

// Wrapping adds, in unsigned arithmetic so that nothing is undefined.
void Add(std::array<int64_t, 4>& sum, const Value& value) {
  for (int k = 0; k < 4; ++k)
    sum[k] = static_cast<int64_t>(static_cast<uint64_t>(sum[k]) + static_cast<uint64_t>(value[k]));
}

}  // namespace

bool InsideOctagon(int n, int x, int y) {
  const auto [a, b] = Extent(n);
  return std::abs(x) <= b && std::abs(y) <= b && std::abs(x) + std::abs(y) <= a + b;
}

ExactGrid AccumulateOctagons(const Image& image, const Settings& settings,
                             ORBIQ::LUMISK_PRECISION precision) {
  ExactGrid grid;
  grid.padding = settings.maxRadius + 2;
  grid.width = image.width + 2 * grid.padding;
  grid.height = image.height + 2 * grid.padding;
  grid.sums.assign(size_t{grid.width} * grid.height, {});
  grid.ambiguous.assign(grid.sums.size(), false);
  const float scale = ScaleFactor(settings.scaleExponent, precision);

  for (uint32_t py = 0; py < image.height; ++py)
    for (uint32_t px = 0; px < image.width; ++px) {
      const size_t pixel = size_t{py} * image.width + px;
      const float radius = FractionalRadius(image.coc[pixel], settings.maxRadius);
      const int n = static_cast<int>(radius);
      const float t = radius - static_cast<float>(n);
      const std::array<std::pair<int, float>, 2> parts = {{{n, 1.0f - t}, {n + 1, t}}};
      for (const auto& [octagon, share] : parts) {
        if (share == 0.0f) continue;
        const float f = scale * share / static_cast<float>(Pixels(octagon));
        const Value value = FixedPoint(image.color[pixel], f, precision);
        const bool ambiguous = NearTie(image.color[pixel], f, precision);
        const int b = Extent(octagon)[1];
        for (int y = -b; y <= b; ++y)
          for (int x = -b; x <= b; ++x) {
            if (!InsideOctagon(octagon, x, y)) continue;
            const size_t cell = size_t{py + grid.padding + y} * grid.width + px + grid.padding + x;
            Add(grid.sums[cell], value);
            grid.ambiguous[cell] = grid.ambiguous[cell] || ambiguous;
          }
      }
    }
  return grid;
}

}  // namespace reference
