#include "exact_blur.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include "footprint_shape.h"

namespace tool_test {
namespace {

// The parts of a pixel's footprint: offsets from it and their weights.
using Spread = std::vector<std::pair<std::array<int, 2>, double>>;

// The footprint one pixel spreads on its own, its weights exact; a block
// pixel does so where its block is not merged.
Spread PixelFootprint(kit::Footprint footprint, float coc, uint32_t maxRadius,
                      const reference::PolygonPlace* polygon = nullptr) {
  Spread spread;
  for (const reference::ShapePart& part :
       reference::PixelShape(footprint, coc, maxRadius, 1.0f, false, polygon))
    for (const reference::WeightedOffset& offset : part.offsets)
      spread.push_back({{offset.dx, offset.dy}, part.share * double(offset.weight)});
  return spread;
}

// Both arrays are row-major with width * height entries, and one index addresses the same pixel in
// each.
struct Accumulation {
  int width, height;
  std::vector<Rgb> sums;
  std::vector<double> weights;

  void Add(int x, int y, const Spread& spread, const Rgb& colour) {
    for (const auto& [offset, w] : spread) {
      const int u = x + offset[0], v = y + offset[1];
      if (u < 0 || v < 0 || u >= width || v >= height) continue;  // padding: never read
      const size_t target = size_t(v) * width + u;
      // Colour and weight must grow by the same w, or the final division would no longer give a
      // mean.
      for (int k = 0; k < 3; ++k) sums[target][k] += w * colour[k];
      weights[target] += w;
    }
  }
};

Rgb ColourAt(const std::vector<float>& rgb, size_t pixel) {
  return {rgb[pixel * 3], rgb[pixel * 3 + 1], rgb[pixel * 3 + 2]};
}

// 2 x 2 blocks from even coordinates, the last column or row repeated where
// the image is odd-sized: a block whose four pixels all have |coc| above 2 is
// one tent from its top-left pixel, of their largest radius and their mean
// colour, where the radius may reach 1 or more; any other block spreads its
// image pixels one by one.
void AddBlocks(Accumulation& acc, const std::vector<float>& rgb, const std::vector<float>& coc,
               uint32_t maxRadius) {
  for (int by = 0; by < acc.height; by += 2)
    for (int bx = 0; bx < acc.width; bx += 2) {
      bool merged = maxRadius >= 1;
      float largest = 0.0f;
      Rgb mean{};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const size_t pixel = size_t(std::min(by + dy, acc.height - 1)) * acc.width +
                               std::min(bx + dx, acc.width - 1);
          merged = merged && std::fabs(coc[pixel]) > 2.0f;
          largest = std::max(largest, std::fabs(coc[pixel]));
          for (int k = 0; k < 3; ++k) mean[k] += rgb[pixel * 3 + k] / 4.0;
        }
      if (merged) {
        acc.Add(bx, by, PixelFootprint(ORBIQ::LUMISK_FOOTPRINT_BLOCK, largest, maxRadius), mean);
        continue;
      }
      for (int y = by; y < std::min(by + 2, acc.height); ++y)
        for (int x = bx; x < std::min(bx + 2, acc.width); ++x) {
          const size_t pixel = size_t(y) * acc.width + x;
          acc.Add(x, y, PixelFootprint(ORBIQ::LUMISK_FOOTPRINT_BLOCK, coc[pixel], maxRadius),
                  ColourAt(rgb, pixel));
        }
    }
}

}  // namespace

std::vector<Rgb> ExactBlur(const std::vector<float>& rgb, const std::vector<float>& coc, int width,
                           int height, kit::Footprint footprint, uint32_t maxRadius,
                           const ORBIQ::PolygonShape& polygon) {
  Accumulation acc{width, height, std::vector<Rgb>(size_t(width) * height, Rgb{}),
                   std::vector<double>(size_t(width) * height, 0.0)};
  if (footprint == ORBIQ::LUMISK_FOOTPRINT_BLOCK) {
    AddBlocks(acc, rgb, coc, maxRadius);
  } else {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const size_t pixel = size_t(y) * width + x;
        const reference::PolygonPlace place = {polygon, uint32_t(y)};
        acc.Add(x, y, PixelFootprint(footprint, coc[pixel], maxRadius, &place),
                ColourAt(rgb, pixel));
      }
  }
  for (size_t i = 0; i < acc.sums.size(); ++i)
    for (double& channel : acc.sums[i]) channel /= acc.weights[i];
  return acc.sums;
}

double Psnr(const std::vector<Rgb>& exact, const std::vector<float>& rgb, double peak) {
  double squares = 0.0;
  for (size_t i = 0; i < exact.size(); ++i)
    for (int k = 0; k < 3; ++k) {
      const double error = rgb[i * 3 + k] - exact[i][k];
      squares += error * error;
    }
  const double mse = squares / double(exact.size() * 3);
  // Identical images would otherwise divide by zero. With a peak of 1, an error of 0.01 gives 20.
  if (mse == 0.0) return std::numeric_limits<double>::infinity();
  return 10.0 * std::log10(peak * peak / mse);
}

}  // namespace tool_test
