#include "scale_exponent.h"

#include <algorithm>
#include <cmath>

namespace lumisk_tool {

double BrightestChannel(const RgbaImage& image) {
  double brightest = 1.0;
  for (const Rgba& p : image.pixels)
    for (int channel = 0; channel < 3; ++channel)
      if (std::isfinite(p[channel])) brightest = std::max(brightest, double{std::fabs(p[channel])});
  return brightest;
}

}  // namespace lumisk_tool
