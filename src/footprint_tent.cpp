/*
 * Spreads each pixel of a rectangle into the sink as a tent plus a fill, and works out from the
 * radii in use how large the tent's values and sums can get.
 */
#include "footprint_tent.h"

#include <algorithm>

#include "cpu_spread.h"

namespace ORBIQ {

namespace {

template <typename Cell>
void SpreadTentPixel(const cpu::Image& image, int x, int y, cpu::Sink<Cell>& sink) {
  const float coc = image.SpreadCoc(x, y);
  const float* rgba = image.Color(x, y);
  // Taken once from the pixel's own circle of confusion, so its tent and its fill go to the same
  // field.
  const bool near = sink.IsNear(coc);
  cpu::SpreadTent(sink, x, y, cpu::ClampedRadius(coc, sink.maxRadius()), rgba, near);
  cpu::SpreadFill(sink, x, y, rgba, near);
}

}  // namespace

template <typename Cell>
void SpreadTentPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  cpu::ForEachUnit(units, 1, [&](int x, int y) { SpreadTentPixel(image, x, y, sink); });
}
// The template's body is visible only here, so each cell type needs an explicit instantiation to
// link.
#define LUMISK_INSTANTIATE(Cell) \
  template void SpreadTentPixels(cpu::Image, const cpu::Units&, cpu::Sink<Cell>);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

double MostTentAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled) {
  double most = 0.0;
  // A tent of radius c ends at offset c, so smaller radii than this add nothing here.
  for (uint32_t c = std::max(a, b); c < radii.size(); ++c) {
    if (!radii[c]) continue;
    const double R = c + 1.0;
    // V shrinks with R while (R - a)(R - b) grows, so the smallest radius need not win: at a = b =
    // 3, before rounding, R = 4 gives scaled / 256, R = 6 scaled / 144 and R = 7 about scaled /
    // 150.
    most = std::max(most, RoundedUp(scaled / (R * R * R * R)) * (R - a) * (R - b));
  }
  return most;
}

// V = scaled / R^4 is largest at the smallest radius.
double LargestTentValue(const Radii& radii, double scaled) {
  for (uint32_t c = 0; c < radii.size(); ++c) {
    if (!radii[c]) continue;
    const double R = c + 1.0;
    return RoundedUp(scaled / (R * R * R * R));
  }
  return 0.0;
}

double TentRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / R^4.
  const float R = static_cast<float>(maxRadius + 1);
  // Rounded to nearest, not up as in the bounds: radius 3 with exponent 10 gives 1024 / 256 = 4.
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) / (R * R * R * R));
}

}  // namespace ORBIQ
