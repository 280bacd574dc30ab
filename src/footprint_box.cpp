#include "footprint_box.h"

#include <algorithm>

#include "cpu_spread.h"

namespace ORBIQ {

namespace {

template <typename Cell>
void SpreadBoxPixel(const cpu::Image& image, int x, int y, cpu::Sink<Cell>& sink) {
  const float coc = image.SpreadCoc(x, y);
  const float* rgba = image.Color(x, y);
  const bool near = sink.IsNear(coc);
  const int c = cpu::ClampedRadius(coc, sink.maxRadius());
  const uint8_t* cuts = image.CutsOf(x, y);
  // With occlusion a far box is cut, and the fill behind near pixels is clamped.
  if (cuts && !near)
    cpu::SpreadCutBox(sink, x, y, c, rgba, cpu::CutExtents(cuts, c, near));
  else
    cpu::SpreadBox(sink, x, y, c, rgba, near);
  cpu::SpreadFill(sink, x, y, rgba, near, cuts != nullptr);
}

}  // namespace

template <typename Cell>
void SpreadBoxPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  cpu::ForEachUnit(units, 1, [&](int x, int y) { SpreadBoxPixel(image, x, y, sink); });
}
#define LUMISK_INSTANTIATE(Cell) \
  template void SpreadBoxPixels(cpu::Image, const cpu::Units&, cpu::Sink<Cell>);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

// A box adds the same value everywhere, largest for the smallest radius that reaches.
double MostBoxAddsAt(uint32_t a, uint32_t b, const Radii& radii, double scaled) {
  for (uint32_t c = std::max(a, b); c < radii.size(); ++c)
    if (radii[c]) return RoundedUp(scaled / (2.0 * c + 1.0));
  return 0.0;
}

double LargestBoxValue(const Radii& radii, double scaled) {
  return MostBoxAddsAt(0, 0, radii, scaled);
}

int BoxCutExtent(float radius) {
  return static_cast<int>(radius);
}

double BoxRimWeight(uint32_t maxRadius, int32_t scaleExponent) {
  // In single precision, like the kernels: f = 2^e / (2c + 1).
  return std::nearbyint(std::ldexp(1.0f, scaleExponent) / static_cast<float>(2 * maxRadius + 1));
}

}  // namespace ORBIQ
