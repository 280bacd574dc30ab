// Where the CPU engine's spreads put their deltas: one tile's cells of the
// ring of kept grid rows, which no other thread adds to while it spreads, so
// that no addition needs to be atomic. A spread offers every delta of its
// pixel, as the kernels add them; the sink keeps those that land in the
// step's window of rows, and in the first step folds those above the kept
// rows into the line sums the first row starts from (cpu_sweep.h).
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "cpu_arithmetic.h"
#include "cpu_plan.h"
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

// The most grids a frame sums: a footprint's, and in near and far fields the
// near field's copies of them and the fill.
inline constexpr int kMostSlots = 2 * kMostIntegratedGrids + 1;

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
  Slot slot[kMostSlots] = {};
  int gridWidth = 0;
  int padding = 0;
  int lanes = 4;
  // The whole image's row of the frame's first row, for a frame blurred in
  // parts: lines follow the whole image's rows (LineOf).
  uint32_t imageRow = 0;

  // The whole image's row of a grid row.
  int64_t ImageRowOf(int row) const { return int64_t{imageRow} + row - padding; }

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

// The line of a slot's grid through column x of grid row `row`: its column at
// the whole image's row 0, by the image's own row whatever part of the grid
// holds the row, wrapping at the grid's sides.
inline int LineOf(LineSlope line, int x, int row, const Layout& layout) {
  const int64_t shifted = int64_t{x} - LineOffset(line, layout.ImageRowOf(row));
  const int64_t width = layout.gridWidth;
  return static_cast<int>((shifted % width + width) % width);
}

// The lines of a slot's grid that a tile's deltas above the kept rows lie
// on, counted from `first` and wrapping at the grid's sides.
struct FoldedLines {
  int first = 0;
  int count = 0;
};

// Cells that hold a ring of grid rows (Plan::RingRowOf) over some grid
// columns: each ring row every slot's cells in turn, each slot's columns
// [columns.begin, columns.end) of the grid, which may lie past its sides.
template <typename Word>
struct CellRing {
  Word* cells = nullptr;  // column columns.begin of ring row 0, slot 0
  Rows columns;
  size_t rowWords = 0;   // from one ring row to the next
  size_t slotWords = 0;  // from one slot's cells to the next in a row
};

// What one tile spreads into: its cells, and each slot's line sums of its
// deltas above the kept rows, laid out as the line state (cpu_sweep.h) but
// over its folded lines only.
template <typename Word>
struct TileCells {
  CellRing<Word> ring;
  Word* folded[kMostSlots] = {};
  FoldedLines foldedLines[kMostSlots] = {};
};

// The kept grid rows a step's sink holds: rows [begin, end), row begin at
// ring row `first` of `ringRows`.
struct RingWindow {
  int begin = 0;
  int end = 0;
  int first = 0;
  int ringRows = 1;
};

template <typename Cell>
class Sink {
 public:
  using Word = typename Cell::Word;
  static constexpr int kLanes = Cell::kLanes;

  // The window's rows in the tile's cells; with `folds`, deltas above them go
  // into the tile's folded line sums as those of the rows above the first
  // kept row `window.begin`. Deltas below the window, or above it without
  // `folds`, are dropped: the plan's steps leave none that count there.
  //
  // A view, cheap to copy: a spread takes its own copy, whose members the
  // cells' stores cannot alias, so that its visits keep them in registers.
  Sink(const Layout& layout, int maxRadius, float scaleFactor, const TileCells<Word>& tile,
       RingWindow window, bool folds)
      : layout_(layout),
        maxRadius_(maxRadius),
        scaleFactor_(scaleFactor),
        rowBegin_(window.begin),
        rowEnd_(window.end),
        windowRows_(static_cast<unsigned>(window.end - window.begin)),
        firstRing_(static_cast<unsigned>(window.first)),
        ringRows_(static_cast<unsigned>(window.ringRows)),
        firstOwned_(folds ? INT32_MIN : window.begin),
        columnCount_(static_cast<unsigned>(tile.ring.columns.size())),
        tile_(tile) {}

  int padding() const { return layout_.padding; }
  int maxRadius() const { return maxRadius_; }
  float scaleFactor() const { return scaleFactor_; }
  bool layered() const { return layout_.layered; }

  // Whether a delta on the row counts here: in the window, or folded above it.
  bool Owns(int row) const { return row >= firstOwned_ && row < rowEnd_; }
  // Whether any of the rows first to last does.
  bool OwnsAnyOf(int first, int last) const { return first < rowEnd_ && last >= firstOwned_; }
  // Whether the tile holds any of the grid columns first to last: where
  // tiles own their columns, a unit beside the tile's may have no delta here.
  bool HoldsAnyColumnOf(int first, int last) const {
    return last >= tile_.ring.columns.begin && first < tile_.ring.columns.end;
  }
  // The near field's pixels only in near and far fields.
  bool IsNear(float coc) const { return layout_.layered && IsNearCoc(coc); }
  // The slot of a footprint grid for a pixel in the near field or not.
  int SlotOf(int grid, bool near) const { return near ? layout_.NearSlot(grid) : grid; }
  int FillSlot() const { return layout_.FillSlot(); }

  // A pixel's value from its four floats, red, green, blue and alpha.
  Value<Cell> MakeValue(const float* rgba, float f) const { return FixedPointValue<Cell>(rgba, f); }

  // A grid row with its cells, every slot's in turn, or null for a row not
  // the window's. A shape that puts several deltas on one row finds it once:
  // the cells' stores may alias the sink's own members, which the compiler
  // would otherwise load again after each.
  struct BandRow {
    Word* cells;
    int row;
  };
  BandRow RowAt(int row) const {
    const unsigned index = static_cast<unsigned>(row - rowBegin_);
    if (index >= windowRows_) return {nullptr, row};
    unsigned ringRow = firstRing_ + index;
    if (ringRow >= ringRows_) ringRow -= ringRows_;
    return {tile_.ring.cells + ringRow * tile_.ring.rowWords, row};
  }

  // An edge: +value at (x0, row0) and -value at (x1, row1), two cells of one
  // line of the slot's grid. The end may lie past the grid's side on a steep
  // line, where the ring holds it; a delta beyond the tile's cells is dropped.
  void AddEdge(int s, int x0, int row0, int x1, int row1, const Value<Cell>& value) {
    AddEdge(s, x0, RowAt(row0), x1, RowAt(row1), value);
  }
  void AddEdge(int s, int x0, BandRow row0, int x1, BandRow row1, const Value<Cell>& value) {
    if (row0.cells) {
      if (Word* cell = CellIn(row0, s, x0)) AddLanes(cell, value);
    } else if (row0.row < rowBegin_ && row0.row >= firstOwned_) {
      Fold(s, x0, row0.row, value);
    }
    if (row1.cells) {
      if (Word* cell = CellIn(row1, s, x1)) SubtractLanes(cell, value);
    } else if (row1.row < rowBegin_ && row1.row >= firstOwned_) {
      Fold(s, x1, row1.row, Negated(value));
    }
  }

  // The second difference across of the second difference down, around
  // (x, row), `step` apart both ways: value times (1, -2, 1) across times
  // (1, -2, 1) down, nine deltas. For a slot summed twice down its columns,
  // as the tent's are, whose deltas stay within the padding; those beyond
  // the tile's columns are dropped.
  void AddSecondDifferences(int s, int x, int row, int step, const Value<Cell>& value) {
    Value<Cell> twice, four;
    for (int c = 0; c < kLanes; ++c) {
      twice.channels[c] = Word{0} - 2 * value.channels[c];
      four.channels[c] = 4 * value.channels[c];
    }
    const Value<Cell>* weights[2][3] = {{&value, &twice, &value}, {&twice, &four, &twice}};
    for (int j = 0; j < 3; ++j) {
      const BandRow at = RowAt(row + (j - 1) * step);
      const Value<Cell>* const* across = weights[j == 1];
      const int first = x - step - tile_.ring.columns.begin;
      if (at.cells && first >= 0 && static_cast<unsigned>(first + 2 * step) < columnCount_) {
        Word* cells = CellAt(at, s, x - step);
        const size_t apart = size_t(step) * kLanes;
        AddLanes(cells, *across[0]);
        AddLanes(cells + apart, *across[1]);
        AddLanes(cells + 2 * apart, *across[2]);
      } else if (at.cells) {
        // Past the side of a tile's own columns: those it holds.
        for (int i = 0; i < 3; ++i)
          if (Word* cell = CellIn(at, s, x + (i - 1) * step)) AddLanes(cell, *across[i]);
      } else if (at.row < rowBegin_ && at.row >= firstOwned_) {
        for (int i = 0; i < 3; ++i) Fold(s, x + (i - 1) * step, at.row, *across[i]);
      }
    }
  }

 private:
  static void AddLanes(Word* cell, const Value<Cell>& v) { cpu::AddLanes(cell, v); }
  static void SubtractLanes(Word* cell, const Value<Cell>& v) { cpu::SubtractLanes(cell, v); }

  Word* CellAt(BandRow row, int s, int x) const {
    return row.cells + size_t(s) * tile_.ring.slotWords +
           size_t(x - tile_.ring.columns.begin) * kLanes;
  }
  // The cell, or null past the tile's columns.
  Word* CellIn(BandRow row, int s, int x) const {
    return static_cast<unsigned>(x - tile_.ring.columns.begin) < columnCount_ ? CellAt(row, s, x)
                                                                              : nullptr;
  }

  // A delta above the kept rows into its line's sum as the first kept row
  // starts from it: its sum, and for sums of order 2 the delta once for each
  // row from its own to the one above the first kept row. One on a line the
  // tile's folded sums do not hold is dropped, and so is one beyond the
  // tile's columns, as it is in the cells.
  void Fold(int s, int x, int row, const Value<Cell>& delta) {
    if (static_cast<unsigned>(x - tile_.ring.columns.begin) >= columnCount_) return;
    const FoldedLines lines = tile_.foldedLines[s];
    int index = LineOf(layout_.slot[s].line, x, row, layout_) - lines.first;
    if (index < 0) index += layout_.gridWidth;
    if (index >= lines.count) return;
    Word* sum = tile_.folded[s] + size_t(index) * kLanes;
    cpu::AddLanes(sum, delta);
    if (layout_.slot[s].order == 2)
      AddScaledLanes(sum + size_t(lines.count) * kLanes, delta, static_cast<Word>(rowBegin_ - row));
  }

  Layout layout_;
  int maxRadius_;
  float scaleFactor_;
  int rowBegin_;
  int rowEnd_;
  unsigned windowRows_;
  unsigned firstRing_;
  unsigned ringRows_;
  int firstOwned_;  // the window's first row, or the lowest int where it folds
  unsigned columnCount_;
  TileCells<Word> tile_;
};

}  // namespace ORBIQ::cpu
