/*
 * Gathers what the library needs to bound a frame's sums, scanning the colours for their largest
 * magnitude and the circle-of-confusion image for its radii.
 */
#include "scale_exponent.h"

#include <algorithm>
#include <cmath>

#include "radii.h"

namespace lumisk_tool {

double BrightestChannel(const RgbaView& image) {
  double brightest = 1.0;
  const int channels = image.storage.alpha ? 4 : 3;
  // Infinities and NaNs are skipped, as one infinity would make the bound infinite; -3.5 counts as
  // 3.5.
  for (size_t i = 0; i < image.size(); ++i)
    for (int channel = 0; channel < channels; ++channel)
      if (const float value = image.pixels[i][channel]; std::isfinite(value))
        brightest = std::max(brightest, double{std::fabs(value)});
  return brightest;
}

ORBIQ::SumBounds FrameBounds(kit::Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                             const RgbaView& colour, const ScalarImage& coc, uint32_t maxRadius,
                             ORBIQ::LUMISK_FIELDS fields, const ORBIQ::PolygonShape& polygon) {
  // The values go in by position, so their order must match SumBounds.
  return {footprint, precision, FrameRadii(coc, maxRadius), maxRadius, BrightestChannel(colour),
          fields,    polygon};
}

}  // namespace lumisk_tool
