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

class PolygonTable;

// A frame's input images, rows top first, rowBytes apart.
struct Image {
  int width = 0;
  int height = 0;
  const float* color = nullptr;  // four floats a pixel
  size_t colorRowBytes = 0;
  const float* coc = nullptr;  // one float a pixel
  size_t cocRowBytes = 0;
  // With occlusion at depth edges (cpu_occlusion.h), row-major, a row of
  // width: each pixel's signed coc with a light's edge given the light's,
  // and its cuts (right, left, down, up). Null without.
  const float* adjustedCoc = nullptr;
  const uint8_t* cuts = nullptr;
  // For a footprint that takes blades: the frame's polygons, every row's.
  const PolygonTable* polygon = nullptr;

  const float* Color(int x, int y) const {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(color) +
                                          static_cast<size_t>(y) * colorRowBytes) +
           4 * static_cast<size_t>(x);
  }
  float Coc(int x, int y) const {
    return reinterpret_cast<const float*>(reinterpret_cast<const char*>(coc) +
                                          static_cast<size_t>(y) * cocRowBytes)[x];
  }
  // The signed coc the spreads take: the adjusted one with occlusion.
  float SpreadCoc(int x, int y) const {
    return adjustedCoc ? adjustedCoc[static_cast<size_t>(y) * width + x] : Coc(x, y);
  }
  const float* SpreadCocRow(int y) const {
    return adjustedCoc ? adjustedCoc + static_cast<size_t>(y) * width
                       : reinterpret_cast<const float*>(reinterpret_cast<const char*>(coc) +
                                                        static_cast<size_t>(y) * cocRowBytes);
  }
  // The pixel's cuts, or null without occlusion.
  const uint8_t* CutsOf(int x, int y) const {
    return cuts ? cuts + (static_cast<size_t>(y) * width + x) * 4 : nullptr;
  }
};

// The units a spread takes at once, columns [xBegin, xEnd) of rows
// [yBegin, yEnd): pixels, or 2 x 2 blocks by their top-left pixel.
struct Units {
  int xBegin, xEnd;
  int yBegin, yEnd;
};

// How each grid of a frame is summed, grid by grid: a footprint's grids, then
// in near and far fields the near field's copies of them and the fill.
struct Slot {
  LineSlope line;
  int order;  // running sums along the line: 1 or 2
};

// The grids of a frame and how they sit in memory: every row holds each
// slot's cells in turn, `lanes` words a cell (red, green, blue, weight, and
// alpha where the frame blurs it).
struct Layout {
  int footprintGrids = 0;
  bool layered = false;
  int slots = 0;
  Slot slot[2 * kFootprintGrids + 1] = {};
  int gridWidth = 0;
  int padding = 0;
  int lanes = 4;

  int NearSlot(int grid) const { return footprintGrids + grid; }
  int FillSlot() const { return 2 * footprintGrids; }
  // The words of one grid row of a slot.
  size_t RowWords() const { return size_t(gridWidth) * lanes; }
  // The words of one slot's line totals or running sums: a line's lanes, two
  // such for sums of order 2.
  size_t LineWords(int s) const { return size_t(slot[s].order) * RowWords(); }
};

Layout LayoutFor(const Integration& integration, bool layered, int gridWidth, int padding,
                 int lanes);

// The line of a slot's grid through (x, row): the column, or the diagonal
// numbered by its column in row 0, wrapping at the grid's sides.
inline int LineOf(LineSlope line, int x, int row, int gridWidth) {
  const int64_t shifted = int64_t{x} - LineOffset(line, row);
  return static_cast<int>((shifted % gridWidth + gridWidth) % gridWidth);
}

// Each slot's line through the first cell of every grid row, slot by slot:
// LineOf without a division for every delta.
inline std::vector<int> FirstLines(const Layout& layout, int gridHeight) {
  std::vector<int> lines;
  for (int s = 0; s < layout.slots; ++s)
    for (int row = 0; row < gridHeight; ++row)
      lines.push_back(LineOf(layout.slot[s].line, 0, row, layout.gridWidth));
  return lines;
}

template <typename Cell>
class Sink {
 public:
  using Word = typename Cell::Word;
  static constexpr int kLanes = Cell::kLanes;

  // The band [rowBegin, rowEnd) of grid rows, in a window of cells whose first
  // row is windowBegin; totals has each slot's LineWords, in slot order, and
  // firstLines is FirstLines of the grid's gridHeight rows.
  //
  // A view, cheap to copy: a spread takes its own copy, whose members the
  // cells' stores cannot alias, so that its visits keep them in registers.
  Sink(const Layout& layout, int maxRadius, float scaleFactor, Word* cells, int windowBegin,
       int rowBegin, int rowEnd, Word* totals, const int* firstLines, int gridHeight)
      : layout_(layout),
        maxRadius_(maxRadius),
        scaleFactor_(scaleFactor),
        rowBegin_(rowBegin),
        bandRows_(static_cast<unsigned>(rowEnd - rowBegin)),
        firstLines_(firstLines),
        gridHeight_(gridHeight) {
    const size_t slotWords = layout.RowWords();
    rowWords_ = size_t(layout.slots) * slotWords;
    bandCells_ = cells + size_t(rowBegin - windowBegin) * rowWords_;
    size_t offset = 0;
    for (int s = 0; s < layout.slots; ++s) {
      totals_[s] = totals + offset;
      offset += layout.LineWords(s);
      order_[s] = layout.slot[s].order;
      down_[s] = layout.slot[s].line == kDown;
    }
    gridWidth_ = layout.gridWidth;
    slotWords_ = slotWords;
    rowEnd_ = rowEnd;
  }

  int padding() const { return layout_.padding; }
  int maxRadius() const { return maxRadius_; }
  float scaleFactor() const { return scaleFactor_; }
  bool layered() const { return layout_.layered; }

  bool Owns(int row) const { return static_cast<unsigned>(row - rowBegin_) < bandRows_; }
  // Whether any of the rows first to last is the band's.
  bool OwnsAnyOf(int first, int last) const {
    return first < rowBegin_ + int(bandRows_) && last >= rowBegin_;
  }
  // The near field's pixels only in near and far fields.
  bool IsNear(float coc) const { return layout_.layered && IsNearCoc(coc); }
  // The slot of a footprint grid for a pixel in the near field or not.
  int SlotOf(int grid, bool near) const { return near ? layout_.NearSlot(grid) : grid; }
  int FillSlot() const { return layout_.FillSlot(); }

  // A pixel's value from its four floats, red, green, blue and alpha.
  Value<Cell> MakeValue(const float* rgba, float f) const { return FixedPointValue<Cell>(rgba, f); }

  // A grid row with its cells, every slot's in turn, or null for a row not
  // the band's. A shape that puts several deltas on one row finds it once:
  // the cells' stores may alias the sink's own members, which the compiler
  // would otherwise load again after each.
  struct BandRow {
    Word* cells;
    int row;
  };
  BandRow RowAt(int row) const {
    const unsigned index = static_cast<unsigned>(row - rowBegin_);
    return {index < bandRows_ ? bandCells_ + index * rowWords_ : nullptr, row};
  }

  // An edge: +value at (x0, row0) and -value at (x1, row1), two cells of one
  // line of the slot's grid, so that the line's total changes only where
  // the band holds one of them.
  void AddEdge(int s, int x0, int row0, int x1, int row1, const Value<Cell>& value) {
    AddEdge(s, x0, RowAt(row0), x1, RowAt(row1), value);
  }
  void AddEdge(int s, int x0, BandRow row0, int x1, BandRow row1, const Value<Cell>& value) {
    if (!row0.cells && !row1.cells) return;
    const size_t slot = size_t(s) * slotWords_;
    if (row0.cells) Add(row0.cells + slot + size_t(x0) * kLanes, value);
    if (row1.cells) Subtract(row1.cells + slot + size_t(x1) * kLanes, value);
    if (row0.cells && row1.cells) return;
    if (row0.cells)
      AddToTotal(s, x0, row0.row, value);
    else
      AddToTotal(s, x1, row1.row, Negated(value));
  }

  // The second difference across of the second difference down, around
  // (x, row), `step` apart both ways: value times (1, -2, 1) across times
  // (1, -2, 1) down, nine deltas whose totals cancel along each column the
  // band holds all three rows of. For a slot summed twice down its columns,
  // as the tent's are.
  void AddSecondDifferences(int s, int x, int row, int step, const Value<Cell>& value) {
    Word* cells[3] = {RowAt(row - step).cells, RowAt(row).cells, RowAt(row + step).cells};
    if (!cells[0] && !cells[1] && !cells[2]) return;
    for (Word*& rowCells : cells)
      if (rowCells) rowCells += size_t(s) * slotWords_;
    Value<Cell> twice, four;
    for (int c = 0; c < kLanes; ++c) {
      twice.channels[c] = Word{0} - 2 * value.channels[c];
      four.channels[c] = 4 * value.channels[c];
    }
    const Value<Cell>* weights[2][3] = {{&value, &twice, &value}, {&twice, &four, &twice}};
    for (int j = 0; j < 3; ++j) {
      if (!cells[j]) continue;
      const Value<Cell>* const* across = weights[j == 1];
      Add(cells[j] + size_t(x - step) * kLanes, *across[0]);
      Add(cells[j] + size_t(x) * kLanes, *across[1]);
      Add(cells[j] + size_t(x + step) * kLanes, *across[2]);
    }
    if (cells[0] && cells[1] && cells[2]) return;
    // Down each of the three columns (the tent's only line), the held rows'
    // deltas are value times its weight across times theirs down: their
    // totals are value times the weight across times the sums of the held
    // rows' weights down, plain and, for the second running sums, each times
    // the rows from its own to the band's last.
    Word down = 0, downByRows = 0;
    for (int j = 0; j < 3; ++j) {
      if (!cells[j]) continue;
      const Word weight = j == 1 ? Word(0) - 2 : Word{1};
      down += weight;
      downByRows += weight * static_cast<Word>(rowEnd_ - (row + (j - 1) * step));
    }
    // Across, the weights are 1, -2 and 1: the products once, then doubled.
    Value<Cell> byDown, byRows, twiceByDown, twiceByRows;
    for (int c = 0; c < kLanes; ++c) {
      byDown.channels[c] = value.channels[c] * down;
      byRows.channels[c] = value.channels[c] * downByRows;
      twiceByDown.channels[c] = 2 * byDown.channels[c];
      twiceByRows.channels[c] = 2 * byRows.channels[c];
    }
    Word* left = totals_[s] + size_t(x - step) * kLanes;
    const size_t across = size_t(step) * kLanes, second = slotWords_;
    for (Word* total : {left, left + 2 * across}) {
      Add(total, byDown);
      Add(total + second, byRows);
    }
    Subtract(left + across, twiceByDown);
    Subtract(left + across + second, twiceByRows);
  }

 private:
  static void Add(Word* cell, const Value<Cell>& v) { AddLanes(cell, v); }
  static void Subtract(Word* cell, const Value<Cell>& v) { SubtractLanes(cell, v); }

  // A delta into its line's totals: its sum, and for sums of order 2 the
  // delta once for each row from its own to the band's last.
  void AddToTotal(int s, int x, int row, const Value<Cell>& delta) {
    Word* total;
    if (down_[s]) {
      total = totals_[s] + size_t(x) * kLanes;
    } else {
      // Column x of the row lies on the line (first + x) mod width.
      int line = firstLines_[size_t(s) * size_t(gridHeight_) + size_t(row)] + x;
      if (line >= gridWidth_) line -= gridWidth_;
      total = totals_[s] + size_t(line) * kLanes;
    }
    Add(total, delta);
    if (order_[s] == 1) return;
    AddScaledLanes(total + slotWords_, delta, static_cast<Word>(rowEnd_ - row));
  }

  Layout layout_;
  int maxRadius_;
  float scaleFactor_;
  int rowBegin_;
  unsigned bandRows_;
  int rowEnd_ = 0;
  int gridWidth_ = 0;
  size_t slotWords_ = 0;
  Word* bandCells_ = nullptr;  // the band's first row
  size_t rowWords_ = 0;        // a row's cells, every slot's in turn
  const int* firstLines_;      // by slot, then by grid row
  int gridHeight_;
  Word* totals_[2 * kFootprintGrids + 1] = {};
  int order_[2 * kFootprintGrids + 1] = {};
  bool down_[2 * kFootprintGrids + 1] = {};
};

}  // namespace ORBIQ::cpu
