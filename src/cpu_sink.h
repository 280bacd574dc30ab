// Where the CPU engine's spreads put their deltas: the cells of one band of
// grid rows, owned by one thread, so that no two threads add to one cell and
// no addition needs to be atomic. A spread offers every delta of its pixel, as
// the kernels add them; the sink keeps those that land in its band and adds
// each into its line's total too, from which the next band's running sums
// start (cpu_sweep.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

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
        gridWidth_(layout.gridWidth),
        slotWords_(size_t(layout.gridWidth) * 4),
        rowWords_(size_t(layout.slots) * layout.gridWidth * 4),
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
      slot_[s] = layout.slot[s];
    }
    for (int row = rowBegin; row < rowEnd; ++row) {
      downRightStart_.push_back(LineOf(CpuLine::kDownRight, 0, row, layout.gridWidth));
      downLeftStart_.push_back(LineOf(CpuLine::kDownLeft, 0, row, layout.gridWidth));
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

  // An edge: +value at (x0, row0) and -value at (x1, row1), two cells of one
  // line of the slot's grid, so that the line's total changes only where
  // the band holds one of them.
  void AddEdge(int s, int x0, int row0, int x1, int row1, Value<Word> value) {
    const bool first = Owns(row0), second = Owns(row1);
    if (!first && !second) return;
    // Both cells and the total found before any of them is written: a store
    // to a cell could be a store to anything of the same integer type.
    Word* firstCell = first ? Cell(s, x0, row0) : nullptr;
    Word* secondCell = second ? Cell(s, x1, row1) : nullptr;
    Word* total = first == second ? nullptr : Total(s, first ? x0 : x1, first ? row0 : row1);
    const int rowsToEnd = rowEnd_ - (first ? row0 : row1);
    const int order = slot_[s].order;
    const size_t slotWords = slotWords_;
    if (firstCell)
      for (int c = 0; c < 4; ++c) firstCell[c] += value.channels[c];
    if (secondCell)
      for (int c = 0; c < 4; ++c) secondCell[c] -= value.channels[c];
    if (!total) return;
    Word delta[4];
    for (int c = 0; c < 4; ++c) delta[c] = first ? value.channels[c] : Word{0} - value.channels[c];
    AddToTotal(total, delta, order, rowsToEnd, slotWords);
  }

  // A second difference down column x: k, -2k and k times value at rows
  // row - step, row and row + step, whose totals cancel when the band
  // holds all three.
  void AddSecondDifference(int s, int x, int row, int step, int k, Value<Word> value) {
    const int rows[3] = {row - step, row, row + step};
    const bool owned[3] = {Owns(rows[0]), Owns(rows[1]), Owns(rows[2])};
    if (!owned[0] && !owned[1] && !owned[2]) return;
    const bool cancel = owned[0] && owned[1] && owned[2];
    Word* cells[3];
    Word* totals[3];
    for (int i = 0; i < 3; ++i) {
      cells[i] = owned[i] ? Cell(s, x, rows[i]) : nullptr;
      totals[i] = owned[i] && !cancel ? Total(s, x, rows[i]) : nullptr;
    }
    const int rowEnd = rowEnd_, order = slot_[s].order;
    const size_t slotWords = slotWords_;
    const int factors[3] = {k, -2 * k, k};
    for (int i = 0; i < 3; ++i) {
      if (!cells[i]) continue;
      Word delta[4];
      for (int c = 0; c < 4; ++c) delta[c] = static_cast<Word>(factors[i]) * value.channels[c];
      for (int c = 0; c < 4; ++c) cells[i][c] += delta[c];
      if (totals[i]) AddToTotal(totals[i], delta, order, rowEnd - rows[i], slotWords);
    }
  }

 private:
  const Layout& layout_;
  int gridWidth_;
  size_t slotWords_;  // a row of one slot's cells
  size_t rowWords_;   // a row of every slot's cells
  Slot slot_[2 * kFootprintGrids + 1] = {};
  int maxRadius_;
  float scaleFactor_;
  Word* cells_;
  int windowBegin_;
  int rowBegin_;
  int rowEnd_;
  Word* totals_;
  size_t totalOffset_[2 * kFootprintGrids + 1] = {};
  // For the band's rows, where the diagonals through their first cell start:
  // LineOf without a division for every delta.
  std::vector<int> downRightStart_, downLeftStart_;

  Word* Cell(int s, int x, int row) const {
    return cells_ + size_t(row - windowBegin_) * rowWords_ + size_t(s) * slotWords_ +
           size_t(x) * 4;
  }

  Word* Total(int s, int x, int row) const {
    return totals_ + totalOffset_[s] + size_t(LineInBand(slot_[s].line, x, row)) * 4;
  }

  // A delta into its line's totals: its sum, and for sums of order 2 the
  // delta once for each row from its own to the band's last, rowsToEnd of them.
  static void AddToTotal(Word* total, const Word* delta, int order, int rowsToEnd,
                         size_t slotWords) {
    for (int c = 0; c < 4; ++c) total[c] += delta[c];
    if (order == 1) return;
    Word* second = total + slotWords;
    const auto rows = static_cast<Word>(rowsToEnd);
    for (int c = 0; c < 4; ++c) second[c] += delta[c] * rows;
  }

  int LineInBand(CpuLine line, int x, int row) const {
    if (line == CpuLine::kDown) return x;
    const std::vector<int>& starts = line == CpuLine::kDownRight ? downRightStart_ : downLeftStart_;
    const int at = x + starts[size_t(row - rowBegin_)];
    return at >= gridWidth_ ? at - gridWidth_ : at;
  }
};

}  // namespace ORBIQ::cpu
