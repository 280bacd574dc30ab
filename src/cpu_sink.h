// Where the CPU engine's spreads put their deltas: the cells of one band of
// grid rows, owned by one thread, so that no two threads add to one cell and
// no addition needs to be atomic. A spread offers every delta of its pixel, as
// the kernels add them; the sink keeps those that land in its band and adds
// each into its line's total too, from which the next band's running sums
// start (cpu_sweep.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "cpu_arithmetic.h"
#include "footprint.h"

namespace ORBIQ::cpu {

// A frame's input images, rows top first, rowBytes apart.
struct Image {
  int width = 0;
  int height = 0;
  const float* color = nullptr;  // four floats a pixel
  size_t colorRowBytes = 0;
  const float* coc = nullptr;  // one float a pixel
  size_t cocRowBytes = 0;

  const float* Color(int x, int y) const {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(color) +
                                          static_cast<size_t>(y) * colorRowBytes) +
           4 * static_cast<size_t>(x);
  }
  float Coc(int x, int y) const {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(coc) +
                                          static_cast<size_t>(y) * cocRowBytes)[x];
  }
};

// How each grid of a frame is summed, grid by grid: a footprint's grids, then
// in near and far fields the near field's copies of them and the fill.
struct Slot {
  CpuLine line;
  int order;  // running sums along the line: 1 or 2
};

// The grids of a frame and how they sit in memory: every row holds each
// slot's cells in turn, four words a cell (red, green, blue, weight).
struct Layout {
  int footprintGrids = 0;
  bool layered = false;
  int slots = 0;
  Slot slot[2 * kFootprintGrids + 1] = {};
  int gridWidth = 0;
  int padding = 0;

  int NearSlot(int grid) const { return footprintGrids + grid; }
  int FillSlot() const { return 2 * footprintGrids; }
  // The words of one slot's line totals or running sums: a line's four, two
  // such for sums of order 2.
  size_t LineWords(int s) const { return size_t(slot[s].order) * gridWidth * 4; }
};

Layout LayoutFor(const CpuIntegration& integration, bool layered, int gridWidth, int padding);

// The line of a slot's grid through (x, row): the column, or the diagonal
// numbered by its column in row 0, wrapping at the grid's sides.
inline int LineOf(CpuLine line, int x, int row, int gridWidth) {
  switch (line) {
    case CpuLine::kDown: return x;
    case CpuLine::kDownRight: return ((x - row) % gridWidth + gridWidth) % gridWidth;
    case CpuLine::kDownLeft: return (x + row) % gridWidth;
  }
  return x;
}

template <typename Word>
class Sink {
 public:
  // The band [rowBegin, rowEnd) of grid rows, in a window of cells whose first
  // row is windowBegin; totals has each slot's LineWords, in slot order.
  Sink(const Layout& layout, int maxRadius, float scaleFactor, Word* cells, int windowBegin,
       int rowBegin, int rowEnd, Word* totals)
      : layout_(layout),
        maxRadius_(maxRadius),
        scaleFactor_(scaleFactor),
        cells_(cells),
        windowBegin_(windowBegin),
        rowBegin_(rowBegin),
        rowEnd_(rowEnd),
        totals_(totals) {
    size_t offset = 0;
    for (int s = 0; s < layout.slots; ++s) {
      totalOffset_[s] = offset;
      offset += layout.LineWords(s);
    }
  }

  int padding() const { return layout_.padding; }
  int maxRadius() const { return maxRadius_; }
  float scaleFactor() const { return scaleFactor_; }
  bool layered() const { return layout_.layered; }
  int footprintGrids() const { return layout_.footprintGrids; }

  bool Owns(int row) const { return row >= rowBegin_ && row < rowEnd_; }
  // The near field's pixels only in near and far fields.
  bool IsNear(float coc) const { return layout_.layered && cpu::IsNear(coc); }
  // The slot of a footprint grid for a pixel in the near field or not.
  int SlotOf(int grid, bool near) const { return near ? layout_.NearSlot(grid) : grid; }
  int FillSlot() const { return layout_.FillSlot(); }

  Value<Word> MakeValue(const float* rgb, float f) const {
    if constexpr (sizeof(Word) == 8)
      return FixedPointValue64(rgb, f);
    else
      return FixedPointValue32(rgb, f);
  }

  // Adds k times value, wrapping, to the cell at (x, row) of the slot's grid,
  // if the row is the band's.
  void Add(int s, int x, int row, int k, const Value<Word>& value) {
    if (!Owns(row)) return;
    Word delta[4];
    for (int c = 0; c < 4; ++c) delta[c] = static_cast<Word>(k) * value.channels[c];
    Word* cell = cells_ + ((size_t(row - windowBegin_) * layout_.slots + s) * layout_.gridWidth +
                           size_t(x)) *
                              4;
    for (int c = 0; c < 4; ++c) cell[c] += delta[c];
    const Slot& slot = layout_.slot[s];
    Word* total =
        totals_ + totalOffset_[s] + size_t(LineOf(slot.line, x, row, layout_.gridWidth)) * 4;
    for (int c = 0; c < 4; ++c) total[c] += delta[c];
    if (slot.order == 1) return;
    // The second running sum at the band's last row counts the delta once for
    // each row from its own to that one.
    Word* second = total + size_t(layout_.gridWidth) * 4;
    const auto rows = static_cast<Word>(rowEnd_ - row);
    for (int c = 0; c < 4; ++c) second[c] += delta[c] * rows;
  }

 private:
  const Layout& layout_;
  int maxRadius_;
  float scaleFactor_;
  Word* cells_;
  int windowBegin_;
  int rowBegin_;
  int rowEnd_;
  Word* totals_;
  size_t totalOffset_[2 * kFootprintGrids + 1] = {};
};

}  // namespace ORBIQ::cpu
