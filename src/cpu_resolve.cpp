#include "cpu_resolve.h"

#include <algorithm>

#include "cpu_arithmetic.h"

namespace ORBIQ::cpu {
namespace {

// Encoded of kernels/resolve.hlsli: the colour of the mean in the encoding,
// its alpha as it is where the frame blurs it, else 1.
void Encode(const float mean[4], bool linear, bool alpha, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = linear ? mean[c] : GammaEncoded(mean[c]);
  out[3] = alpha ? mean[3] : 1.0f;
}

// The lanes of a cell in the order of the colour's channels, its weight last:
// red, green, blue, alpha (where it has one), weight.
constexpr int kWeight = 3, kAlpha = 4;

}  // namespace

template <typename Cell>
void ResolveRow(const typename Cell::Word* sums, int width, int padding, bool linear, float* out) {
  for (int x = 0; x < width; ++x, out += 4) {
    const typename Cell::Word* cell = sums + size_t(x + padding) * Cell::kLanes;
    // No footprint reached the pixel with any weight: black, transparent with alpha.
    if (cell[kWeight] == 0) {
      const float black[4] = {0.0f, 0.0f, 0.0f, 0.0f};
      Encode(black, true, Cell::kAlpha, out);
      continue;
    }
    const float weight = SumToFloat(cell[kWeight]);
    float mean[4] = {SumToFloat(cell[0]) / weight, SumToFloat(cell[1]) / weight,
                     SumToFloat(cell[2]) / weight, 0.0f};
    if constexpr (Cell::kAlpha) mean[3] = SumToFloat(cell[kAlpha]) / weight;
    Encode(mean, linear, Cell::kAlpha, out);
  }
}

template <typename Cell>
void BackgroundOf(const typename Cell::Word* far, const typename Cell::Word* fill, int width,
                  int padding, float* background) {
  constexpr int kLanes = Cell::kLanes;
  for (int x = 0; x < width; ++x) {
    const size_t cell = size_t(x + padding) * kLanes;
    const typename Cell::Word* sums = far[cell + kWeight] == 0 ? fill + cell : far + cell;
    for (int c = 0; c < kLanes; ++c) background[size_t(x) * kLanes + c] = SumToFloat(sums[c]);
  }
}

#define LUMISK_INSTANTIATE(Cell)                                             \
  template void ResolveRow<Cell>(const Cell::Word*, int, int, bool, float*); \
  template void BackgroundOf<Cell>(const Cell::Word*, const Cell::Word*, int, int, float*);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

template <typename Word>
void FloatsOf(const Word* sums, size_t count, float* floats) {
  for (size_t i = 0; i < count; ++i) floats[i] = SumToFloat(sums[i]);
}
template void FloatsOf(const uint32_t*, size_t, float*);
template void FloatsOf(const uint64_t*, size_t, float*);

void ResolveLayeredRow(const LayeredResolve& resolve, const float* background,
                       const FoldedRows& near, float* out) {
  const int width = resolve.width, padding = resolve.padding, lanes = resolve.alpha ? 5 : 4;
  for (int x = 0; x < width; ++x, out += 4) {
    // The colour's channels, alpha's, then the weight, as kernels/sums.hlsli's Totals.
    const float* back = background + size_t(x) * lanes;
    const float backWeight = back[kWeight];
    float farMean[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    if (backWeight != 0.0f) {
      for (int c = 0; c < 3; ++c) farMean[c] = back[c] / backWeight;
      if (resolve.alpha) farMean[3] = back[kAlpha] / backWeight;
    }
    // FoldedNearSums: the near field's sums at the pixel and at its mirror
    // images beyond each side, added as floats in this order.
    const int xs[3] = {x, -1 - x, 2 * width - 1 - x};
    float front[4] = {0.0f, 0.0f, 0.0f, 0.0f}, frontWeight = 0.0f;
    for (const float* row : near.rows) {
      if (!row) continue;
      for (int column : xs) {
        if (column < -padding || column >= width + padding) continue;
        const float* cell = row + size_t(column + padding) * lanes;
        for (int c = 0; c < 3; ++c) front[c] += cell[c];
        if (resolve.alpha) front[3] += cell[kAlpha];
        frontWeight += cell[kWeight];
      }
    }
    if (frontWeight == 0.0f) {
      Encode(farMean, resolve.linear, resolve.alpha, out);
      continue;
    }
    float nearMean[4];
    for (int c = 0; c < 4; ++c) nearMean[c] = front[c] / frontWeight;
    // Each near pixel carries a weight of scale_factor over its footprint.
    float coverage = std::min(std::max(frontWeight / resolve.scaleFactor, 0.0f), 1.0f);
    if (backWeight == 0.0f) coverage = 1.0f;  // nothing behind it at all
    float blended[4];
    for (int c = 0; c < 4; ++c) blended[c] = farMean[c] + coverage * (nearMean[c] - farMean[c]);
    Encode(blended, resolve.linear, resolve.alpha, out);
  }
}

}  // namespace ORBIQ::cpu
