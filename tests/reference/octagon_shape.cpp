#include "octagon_shape.h"

#include <array>
#include <cmath>
#include <cstdlib>

namespace reference {
namespace {

// (a, b): the vertices' smaller and larger coordinate, computed in single
// precision as a kernel computes them.
std::array<int, 2> Extent(int n) {
  const float r = static_cast<float>(n) + 0.5f;
  return {static_cast<int>(r * std::sin(0.39269908f)), static_cast<int>(r * std::cos(0.39269908f))};
}

}  // namespace

bool InsideOctagon(int n, int x, int y) {
  const auto [a, b] = Extent(n);
  return std::abs(x) <= b && std::abs(y) <= b && std::abs(x) + std::abs(y) <= a + b;
}

int OctagonHalfWidth(int n) {
  return Extent(n)[1];
}

int64_t OctagonPixels(int n) {
  int64_t pixels = 0;
  const int b = OctagonHalfWidth(n);
  for (int y = -b; y <= b; ++y)
    for (int x = -b; x <= b; ++x) pixels += InsideOctagon(n, x, y);
  return pixels;
}

}  // namespace reference
