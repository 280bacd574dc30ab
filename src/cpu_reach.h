// How far the units of each strip of each image row may reach. A stripe
// visits only the rows whose strip reaches it: for a frame mostly in focus, a
// few rows beyond the stripe rather than the largest radius's worth.
#pragma once

#include <stdint.h>

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// Columns of pixels spread together, so that the cells they write stay in cache.
inline constexpr int kStripWidth = 32;

inline int StripsOf(int width) {
  return (width + kStripWidth - 1) / kStripWidth;
}

// For the image rows [yBegin, yEnd), reach[y * StripsOf(width) + strip]: the
// largest radius, rounded up, of the strip's pixels in row y; maxRadius where
// one of them also spreads the fill (a far pixel in near and far fields).
void FindReach(const Image& image, int maxRadius, bool layered, int yBegin, int yEnd,
               uint8_t* reach);

}  // namespace ORBIQ::cpu
