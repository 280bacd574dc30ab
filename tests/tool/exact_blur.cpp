#include "exact_blur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "octagon_shape.h"

namespace tool_test {
namespace {

int Radius(float coc, uint32_t maxRadius) {
  if (std::isnan(coc)) return 0;
  return static_cast<int>(std::min(std::fabs(coc), static_cast<float>(maxRadius)));
}

double Weight(kit::Footprint footprint, int c, int dx, int dy) {
  if (footprint == ORBIQ::LUMISK_FOOTPRINT_BOX) return 1.0 / (2.0 * c + 1.0);
  const double R = c + 1.0;
  return (R - std::abs(dx)) * (R - std::abs(dy)) / (R * R * R * R);
}

// The parts of a pixel's footprint: offsets from it and their weights.
using Spread = std::vector<std::pair<std::array<int, 2>, double>>;

Spread Footprint(kit::Footprint footprint, float coc, uint32_t maxRadius) {
  Spread spread;
  if (footprint == ORBIQ::LUMISK_FOOTPRINT_OCTAGON) {
    const double radius = std::isnan(coc) ? 0.0 : std::min(std::fabs(coc), float(maxRadius));
    const int n = static_cast<int>(radius);
    const double t = radius - n;
    for (const auto& [octagon, share] : {std::pair{n, 1.0 - t}, std::pair{n + 1, t}}) {
      if (share == 0.0) continue;
      const double w = share / double(reference::OctagonPixels(octagon));
      const int b = reference::OctagonHalfWidth(octagon);
      for (int dy = -b; dy <= b; ++dy)
        for (int dx = -b; dx <= b; ++dx)
          if (reference::InsideOctagon(octagon, dx, dy)) spread.push_back({{dx, dy}, w});
    }
    return spread;
  }
  const int c = Radius(coc, maxRadius);
  for (int dy = -c; dy <= c; ++dy)
    for (int dx = -c; dx <= c; ++dx) spread.push_back({{dx, dy}, Weight(footprint, c, dx, dy)});
  return spread;
}

}  // namespace

std::vector<Rgb> ExactBlur(const std::vector<float>& rgb, const std::vector<float>& coc, int width,
                           int height, kit::Footprint footprint, uint32_t maxRadius) {
  std::vector<Rgb> sums(size_t(width) * height, Rgb{});
  std::vector<double> weights(sums.size(), 0.0);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t source = size_t(y) * width + x;
      for (const auto& [offset, w] : Footprint(footprint, coc[source], maxRadius)) {
        const int u = x + offset[0], v = y + offset[1];
        if (u < 0 || v < 0 || u >= width || v >= height) continue;  // padding: never read
        const size_t target = size_t(v) * width + u;
        for (int k = 0; k < 3; ++k) sums[target][k] += w * rgb[source * 3 + k];
        weights[target] += w;
      }
    }
  for (size_t i = 0; i < sums.size(); ++i)
    for (double& channel : sums[i]) channel /= weights[i];
  return sums;
}

double Psnr(const std::vector<Rgb>& exact, const std::vector<float>& rgb, double peak) {
  double squares = 0.0;
  for (size_t i = 0; i < exact.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const double error = rgb[i * 3 + k] - exact[i][k];
      squares += error * error;
    }
  const double mse = squares / double(exact.size() * 3);
  if (mse == 0.0) return std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(peak * peak / mse);
}

}  // namespace tool_test
