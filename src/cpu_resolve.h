// The CPU engine's resolves: ResolveCS and ResolveLayeredCS, one row of
// image pixels at a time, from the integrated sums of that row.
#pragma once

#include <stddef.h>
#include <stdint.h>

namespace ORBIQ::cpu {

// The row's output pixels (r, g, b, alpha or 1) from the integrated sums of
// the far (or only) field's grid row, a cell's lanes each, the image padding
// cells in.
template <typename Cell>
void ResolveRow(const typename Cell::Word* sums, int width, int padding, bool linear, float* out);

// The layered resolve's inputs as floats, a cell's lanes each: each pixel's
// background, the far field's sums or, where they have no weight, the fill's;
// and a grid row of near-field sums.
template <typename Cell>
void BackgroundOf(const typename Cell::Word* far, const typename Cell::Word* fill, int width,
                  int padding, float* background);
template <typename Word>
void FloatsOf(const Word* sums, size_t count, float* floats);

// The near field's float sums of the three rows a pixel row folds: its own,
// the one mirrored at the image's top and the one at its bottom, each null
// where it lies beyond the grid. Grid rows, gridWidth cells of lanes floats.
struct FoldedRows {
  const float* rows[3];
};

struct LayeredResolve {
  int width;
  int padding;
  float scaleFactor;
  bool linear;
  bool alpha;  // the cells' fifth lane is alpha's
};

// The row's output pixels from their backgrounds and the near field's rows.
void ResolveLayeredRow(const LayeredResolve& resolve, const float* background,
                       const FoldedRows& near, float* out);

}  // namespace ORBIQ::cpu
