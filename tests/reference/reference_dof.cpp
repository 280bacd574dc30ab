#include "reference_dof.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#include "footprint_shape.h"
#include "polygon_raster.h"

namespace reference {
namespace {

// A fixed-point value at either precision, and sums of them modulo 2^64:
// unsigned, so that wrapping is defined, and wide enough for both grids.
using Value = std::array<int64_t, 4>;
using WrappedSums = std::array<uint64_t, 4>;

// What the two precisions do differently.
struct Precision {
  int32_t largestExponent;
  int64_t (*round)(float);
  // Whether a fixed-point value that a one-ulp change of the division's
  // result would change counts as ambiguous (see Accumulate64).
  bool divisionUlpMatters;
};

int64_t RoundSaturated32(float x) {
  return SaturateToInt(x);
}

constexpr Precision kPrecision32 = {31, RoundSaturated32, true};
constexpr Precision kPrecision64 = {62, RoundSaturated64, false};

// Sums that never wrap: wide enough for any grid these tests make.
__extension__ typedef __int128 Int128;
using ExactSums = std::array<Int128, 4>;

struct Accumulator {
  const Settings& settings;
  const Precision& precision;
  Field field;
  uint32_t padding;
  uint32_t width;
  uint32_t height;
  std::vector<WrappedSums> sums;
  std::vector<bool> ambiguous;
  // Kept only for Extremes: the sums unwrapped, and the largest magnitude of
  // any fixed-point value spread.
  std::vector<ExactSums> exact;
  int64_t largestValue = 0;

  void Add(int64_t i, int64_t j, const Value& value, int64_t weight, bool isAmbiguous) {
    if (i < 0 || j < 0 || i >= width || j >= height) return;
    const size_t index = static_cast<size_t>(j) * width + static_cast<size_t>(i);
    for (int k = 0; k < 4; ++k)
      sums[index][k] += static_cast<uint64_t>(value[k]) * static_cast<uint64_t>(weight);
    if (isAmbiguous) ambiguous[index] = true;
    if (exact.empty()) return;
    for (int k = 0; k < 4; ++k) {
      exact[index][k] += static_cast<Int128>(value[k]) * weight;
      largestValue = std::max(largestValue, value[k] < 0 ? -value[k] : value[k]);
    }
  }
};

Value FixedPoint(const Precision& precision, const std::array<float, 3>& color, float f) {
  return {precision.round(color[0] * f), precision.round(color[1] * f),
          precision.round(color[2] * f), precision.round(f)};
}

// True when f one ulp either way gives another fixed-point value.
bool NearTie(const Precision& precision, const std::array<float, 3>& color, float f) {
  if (!precision.divisionUlpMatters) return false;
  const float inf = std::numeric_limits<float>::infinity();
  return FixedPoint(precision, color, std::nextafter(f, inf)) != FixedPoint(precision, color, f) ||
         FixedPoint(precision, color, std::nextafter(f, -inf)) != FixedPoint(precision, color, f);
}

float ScaleFactor(const Precision& precision, int32_t exponent) {
  const int32_t largest = precision.largestExponent;
  return std::ldexp(1.0f, exponent < 0 ? 0 : exponent > largest ? largest : exponent);
}

// A part of a pixel's footprint: its value at every offset it covers, times
// the offset's weight.
void AddPart(Accumulator& acc, int64_t x, int64_t y, const ShapePart& part,
             const std::array<float, 3>& color, bool alsoAmbiguous = false) {
  const auto value = FixedPoint(acc.precision, color, part.factor);
  const bool isAmbiguous = alsoAmbiguous || NearTie(acc.precision, color, part.factor);
  for (const WeightedOffset& offset : part.offsets)
    acc.Add(x + acc.padding + offset.dx, y + acc.padding + offset.dy, value, offset.weight,
            isAmbiguous);
}

float Scale(const Accumulator& acc) {
  return ScaleFactor(acc.precision, acc.settings.scaleExponent);
}

// The pixel's footprint in the accumulator's field: its shape, or its fill.
void AddPixel(Accumulator& acc, kit::Footprint footprint, int64_t x, int64_t y, float coc,
              const std::array<float, 3>& color) {
  if (acc.field == Field::kFill) {
    AddPart(acc, x, y, FillShape(acc.settings.maxRadius, Scale(acc)), color);
    return;
  }
  const PolygonPlace place = {acc.settings.polygon, acc.settings.imageRow + uint32_t(y)};
  for (const ShapePart& part : PixelShape(footprint, coc, acc.settings.maxRadius, Scale(acc),
                                          acc.field == Field::kNear, &place))
    AddPart(acc, x, y, part, color);
}

bool IsNear(float coc) {
  return coc <= -1.0f;
}

// Whether the grid of acc.field holds the footprint of a pixel with this coc:
// every pixel's in one field, the near pixels' in the near field, the others'
// in the far field and its fill.
bool InField(const Accumulator& acc, float coc) {
  return acc.field == Field::kAll || (acc.field == Field::kNear) == IsNear(coc);
}

std::array<float, 3> Rgb(const Image& image, uint32_t x, uint32_t y) {
  const auto& c = image.color[y * image.width + x];
  return {c[0], c[1], c[2]};
}

// A 2x2 block: merged into one tent from its top-left pixel when all four
// |coc| exceed 2 (the edge clamp repeats the last column or row of an odd
// image) and the radius may be 1 or more, so that the tent covers the block;
// else its image pixels one by one.
void AddBlock(Accumulator& acc, const Image& image, uint32_t bx, uint32_t by) {
  float largest = 0.0f;
  bool merged = acc.settings.maxRadius >= 1;
  for (uint32_t dy = 0; dy < 2; ++dy)
    for (uint32_t dx = 0; dx < 2; ++dx) {
      const uint32_t x = std::min(bx + dx, image.width - 1);
      const uint32_t y = std::min(by + dy, image.height - 1);
      const float coc = image.coc[y * image.width + x];
      // In near and far fields a block with a near pixel is never merged.
      merged = merged && std::fabs(coc) > 2.0f && (acc.field == Field::kAll || !IsNear(coc));
      largest = std::fmax(largest, std::fabs(coc));
    }
  if (!merged) {
    for (uint32_t dy = 0; dy < 2; ++dy)
      for (uint32_t dx = 0; dx < 2; ++dx) {
        const uint32_t x = bx + dx, y = by + dy;
        if (x >= image.width || y >= image.height) continue;
        const float coc = image.coc[y * image.width + x];
        if (InField(acc, coc))
          AddPixel(acc, ORBIQ::LUMISK_FOOTPRINT_TENT, x, y, coc, Rgb(image, x, y));
      }
    return;
  }
  if (acc.field == Field::kNear) return;
  // Summed in the gather order (lower left, lower right, upper right, upper
  // left); a GPU that adds in pairs instead may round the mean differently.
  const uint32_t order[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  std::array<float, 3> rgb[4];
  for (int n = 0; n < 4; ++n)
    rgb[n] = Rgb(image, std::min(bx + order[n][0], image.width - 1),
                 std::min(by + order[n][1], image.height - 1));
  std::array<float, 3> mean, pairwiseMean;
  for (int k = 0; k < 3; ++k) {
    mean[k] = (((rgb[0][k] + rgb[1][k]) + rgb[2][k]) + rgb[3][k]) / 4.0f;
    pairwiseMean[k] = ((rgb[0][k] + rgb[1][k]) + (rgb[2][k] + rgb[3][k])) / 4.0f;
  }
  if (acc.field == Field::kFill) {
    AddPart(acc, bx, by, FillShape(acc.settings.maxRadius, Scale(acc)), mean);
    return;
  }
  const ShapePart tent =
      PixelShape(ORBIQ::LUMISK_FOOTPRINT_TENT, largest, acc.settings.maxRadius, Scale(acc))[0];
  AddPart(acc, bx, by, tent, mean,
          FixedPoint(acc.precision, mean, tent.factor) !=
              FixedPoint(acc.precision, pairwiseMean, tent.factor));
}

// Every pixel's footprint added into sums modulo 2^64, and without wrapping
// when asked for.
Accumulator AccumulateWrapped(const Image& image, const Settings& settings,
                              const Precision& precision, kit::Footprint footprint, Field field,
                              bool exact = false) {
  const uint32_t padding = settings.maxRadius + 2;
  Accumulator acc{
      settings, precision, field, padding, image.width + 2 * padding, image.height + 2 * padding,
      {},       {},        {},    0};
  acc.sums.assign(size_t{acc.width} * acc.height, WrappedSums{});
  acc.ambiguous.assign(acc.sums.size(), false);
  if (exact) acc.exact.assign(acc.sums.size(), ExactSums{});

  if (footprint == ORBIQ::LUMISK_FOOTPRINT_BLOCK) {
    for (uint32_t y = 0; y < image.height; y += 2)
      for (uint32_t x = 0; x < image.width; x += 2) AddBlock(acc, image, x, y);
  } else {
    for (uint32_t y = 0; y < image.height; ++y)
      for (uint32_t x = 0; x < image.width; ++x) {
        const float coc = image.coc[y * image.width + x];
        if (InField(acc, coc)) AddPixel(acc, footprint, x, y, coc, Rgb(image, x, y));
      }
  }
  return acc;
}

// The sums as Sum, two's complement: the low 32 or all 64 bits of each.
template <typename Sum>
GridOf<Sum> GridFrom(Accumulator&& acc) {
  using Word = std::make_unsigned_t<Sum>;
  GridOf<Sum> grid{acc.width, acc.height, acc.padding, {}, std::move(acc.ambiguous)};
  grid.sums.reserve(acc.sums.size());
  for (const auto& s : acc.sums)
    grid.sums.push_back(
        {static_cast<Sum>(static_cast<Word>(s[0])), static_cast<Sum>(static_cast<Word>(s[1])),
         static_cast<Sum>(static_cast<Word>(s[2])), static_cast<Sum>(static_cast<Word>(s[3]))});
  return grid;
}

template <typename Sum>
std::vector<std::array<float, 4>> ResolveSums(const GridOf<Sum>& grid, uint32_t width,
                                              uint32_t height, ORBIQ::LUMISK_ENCODING encoding) {
  const float gamma = 0.45454547f;
  std::vector<std::array<float, 4>> out;
  out.reserve(size_t{width} * height);
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const auto& s = grid.At(x + grid.padding, y + grid.padding);
      if (s[3] == 0) {
        out.push_back({0.0f, 0.0f, 0.0f, 1.0f});
        continue;
      }
      std::array<float, 4> pixel{0.0f, 0.0f, 0.0f, 1.0f};
      for (int k = 0; k < 3; ++k) {
        // Each sum converted once, rounded to nearest, as the kernels convert it.
        const float mean = static_cast<float>(s[k]) / static_cast<float>(s[3]);
        pixel[k] = encoding == ORBIQ::LUMISK_ENCODING_LINEAR
                       ? mean
                       : std::exp2(std::log2(std::fabs(mean)) * gamma);
      }
      out.push_back(pixel);
    }
  return out;
}

}  // namespace

int32_t SaturateToInt(float x) {
  if (std::isnan(x)) return 0;
  const float r = std::nearbyint(x);  // the default rounding mode: nearest, ties to even
  if (r >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

int64_t RoundSaturated64(float x) {
  if (std::isnan(x)) return 0;
  const float largest = static_cast<float>(kLargestFixedPoint64);
  const float r = std::fmin(std::fmax(std::nearbyint(x), -largest), largest);
  return static_cast<int64_t>(r);  // exact: an integer of magnitude below 2^61
}

Grid Accumulate(const Image& image, const Settings& settings, kit::Footprint footprint,
                Field field) {
  return GridFrom<int32_t>(AccumulateWrapped(image, settings, kPrecision32, footprint, field));
}

Grid64 Accumulate64(const Image& image, const Settings& settings, kit::Footprint footprint,
                    Field field) {
  return GridFrom<int64_t>(AccumulateWrapped(image, settings, kPrecision64, footprint, field));
}

Extremes ExactExtremes(const Image& image, const Settings& settings, kit::Footprint footprint,
                       Field field, ORBIQ::LUMISK_PRECISION precision) {
  const Accumulator acc = AccumulateWrapped(
      image, settings, precision == ORBIQ::LUMISK_PRECISION_64 ? kPrecision64 : kPrecision32,
      footprint, field, true);
  Extremes extremes;
  extremes.largestValue = static_cast<long double>(acc.largestValue);
  for (const ExactSums& cell : acc.exact)
    for (const Int128 sum : cell)
      extremes.largestSum =
          std::max(extremes.largestSum, static_cast<long double>(sum < 0 ? -sum : sum));
  return extremes;
}

std::vector<std::array<float, 4>> Resolve(const Grid& grid, uint32_t width, uint32_t height,
                                          ORBIQ::LUMISK_ENCODING encoding) {
  return ResolveSums(grid, width, height, encoding);
}

std::vector<std::array<float, 4>> Resolve(const Grid64& grid, uint32_t width, uint32_t height,
                                          ORBIQ::LUMISK_ENCODING encoding) {
  return ResolveSums(grid, width, height, encoding);
}

}  // namespace reference
