#include "footprint_box.h"

#include <algorithm>

#include "cpu_spread.h"

namespace ORBIQ {

namespace {

template <typename Word>
void SpreadBoxPixel(const cpu::Image& image, int x, int y, cpu::Sink<Word>& sink) {
  const float coc = image.SpreadCoc(x, y);
  const float* rgb = image.Color(x, y);
  const bool near = sink.IsNear(coc);
  const int c = cpu::ClampedRadius(coc, sink.maxRadius());
  const uint8_t* cuts = image.CutsOf(x, y);
  // With occlusion a far box is cut, and the fill behind near pixels is clamped.
  if (cuts && !near)
    cpu::SpreadCutBox(sink, x, y, c, rgb, cpu::CutExtents(cuts, c, near));
  else
    cpu::SpreadBox(sink, x, y, c, rgb, near);
  cpu::SpreadFill(sink, x, y, rgb, near, cuts != nullptr);
}

}  // namespace

template <typename Word>
void SpreadBoxPixels(cpu::Image image, const cpu::Units& units, cpu::Sink<Word> sink) {
  cpu::ForEachUnit(units, 1, [&](int x, int y) { SpreadBoxPixel(image, x, y, sink); });
}
template void SpreadBoxPixels(cpu::Image, const cpu::Units&, cpu::Sink<uint32_t>);
template void SpreadBoxPixels(cpu::Image, const cpu::Units&, cpu::Sink<uint64_t>);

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
