/*
 * Turns integrated sums into output pixels, dividing each cell's colour sums by the weight in its
 * fourth word. A single field goes straight from words to pixels in ResolveRow. For layers,
 * BackgroundOf and FloatsOf first turn the words into floats, and ResolveLayeredRow composites
 * from those floats alone, so a row can wait until the rows it folds in are summed.
 */
#include "cpu_resolve.h"

#include <algorithm>

#include "cpu_arithmetic.h"

namespace ORBIQ::cpu {
namespace {

void Encode(const float mean[3], bool linear, float* out) {
  for (int c = 0; c < 3; ++c) out[c] = linear ? mean[c] : GammaEncoded(mean[c]);
  out[3] = 1.0f;
}

}  // namespace

template <typename Word>
void ResolveRow(const Word* sums, int width, int padding, bool linear, float* out) {
  for (int x = 0; x < width; ++x, out += 4) {
    const Word* cell = sums + size_t(x + padding) * 4;
    // No footprint reached the pixel with any weight: black.
    if (cell[3] == 0) {
      const float black[3] = {0.0f, 0.0f, 0.0f};
      // Passing true skips GammaEncoded, so the zeros are stored as they are in either encoding.
      Encode(black, true, out);
      continue;
    }
    const float weight = SumToFloat(cell[3]);
    const float mean[3] = {SumToFloat(cell[0]) / weight, SumToFloat(cell[1]) / weight,
                           SumToFloat(cell[2]) / weight};
    Encode(mean, linear, out);
  }
}
// The template's body is visible only here, so each word type that callers use needs its own
// instantiation.
template void ResolveRow(const uint32_t*, int, int, bool, float*);
template void ResolveRow(const uint64_t*, int, int, bool, float*);

template <typename Word>
void BackgroundOf(const Word* far, const Word* fill, int width, int padding, float* background) {
  for (int x = 0; x < width; ++x) {
    const size_t cell = size_t(x + padding) * 4;
    // All four words come from the same field, so that colour and weight match. The fill's weight
    // may be zero too, which ResolveLayeredRow checks before dividing.
    const Word* sums = far[cell + 3] == 0 ? fill + cell : far + cell;
    for (int c = 0; c < 4; ++c) background[size_t(x) * 4 + c] = SumToFloat(sums[c]);
  }
}
template void BackgroundOf(const uint32_t*, const uint32_t*, int, int, float*);
template void BackgroundOf(const uint64_t*, const uint64_t*, int, int, float*);

template <typename Word>
void FloatsOf(const Word* sums, int cells, float* floats) {
  for (size_t i = 0; i < size_t(cells) * 4; ++i) floats[i] = SumToFloat(sums[i]);
}
template void FloatsOf(const uint32_t*, int, float*);
template void FloatsOf(const uint64_t*, int, float*);

void ResolveLayeredRow(const LayeredResolve& resolve, const float* background,
                       const FoldedRows& near, float* out) {
  const int width = resolve.width, padding = resolve.padding;
  for (int x = 0; x < width; ++x, out += 4) {
    const float* back = background + size_t(x) * 4;
    float farMean[3] = {0.0f, 0.0f, 0.0f};
    if (back[3] != 0.0f)
      for (int c = 0; c < 3; ++c) farMean[c] = back[c] / back[3];
    // FoldedNearSums: the near field's sums at the pixel and at its mirror
    // images beyond each side, added as floats in this order.
    const int xs[3] = {x, -1 - x, 2 * width - 1 - x};
    float front[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    for (const float* row : near.rows) {
      if (!row) continue;
      // With width 100 and padding 10, x = 3 gives columns 3, -4 and 196: -4 is read at cell 6,
      // and 196 is skipped as past the row's end.
      for (int column : xs) {
        if (column < -padding || column >= width + padding) continue;
        const float* cell = row + size_t(column + padding) * 4;
        for (int c = 0; c < 4; ++c) front[c] += cell[c];
      }
    }
    if (front[3] == 0.0f) {
      Encode(farMean, resolve.linear, out);
      continue;
    }
    float nearMean[3];
    for (int c = 0; c < 3; ++c) nearMean[c] = front[c] / front[3];
    // Each near pixel carries a weight of scale_factor over its footprint.
    float coverage = std::min(std::max(front[3] / resolve.scaleFactor, 0.0f), 1.0f);
    if (back[3] == 0.0f) coverage = 1.0f;  // nothing behind it at all
    float blended[3];
    // A near weight of a quarter of scaleFactor gives coverage 0.25, so far 0.8 and near 0.4 blend
    // to 0.7. Gamma, if asked for, applies to the blend, not to its inputs.
    for (int c = 0; c < 3; ++c) blended[c] = farMean[c] + coverage * (nearMean[c] - farMean[c]);
    Encode(blended, resolve.linear, out);
  }
}

}  // namespace ORBIQ::cpu
