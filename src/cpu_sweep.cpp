/*
 * Turns the deltas held in the rings into box and tent sums, by running sums first along each
 * slot's lines, then along each row. AddFolded first puts the deltas from above the kept rows into
 * the line state; SumAlongLines then adds a window's rows from the top down, and SumAlongRow
 * finishes the rows it wrote. The line state carries over between windows, so they must come in
 * row order. ZeroRows must clear ring rows after they are summed and before new deltas land there.
 * Words are unsigned, so negative deltas wrap and cancel modulo the word size.
 */
#include "cpu_sweep.h"

#include <string.h>

#include <algorithm>

namespace ORBIQ::cpu {

// With two footprint grids and layered fields, slots 0 and 1 are the footprint's, 2 and 3 the near
// field's and 4 the fill's, five in all. imageRow stays 0 here, so a frame blurred in parts needs
// it set before lines are numbered.
Layout LayoutFor(const Integration& integration, bool layered, int gridWidth, int padding,
                 int lanes) {
  Layout layout;
  layout.footprintGrids = integration.grids;
  layout.layered = layered;
  layout.gridWidth = gridWidth;
  layout.padding = padding;
  layout.lanes = lanes;
  for (int g = 0; g < integration.grids; ++g)
    layout.slot[g] = {integration.lines[g], integration.lineOrder};
  layout.slots = integration.grids;
  if (layered) {
    for (int g = 0; g < integration.grids; ++g) layout.slot[layout.NearSlot(g)] = layout.slot[g];
    // The fill is a box: one sum down the columns.
    layout.slot[layout.FillSlot()] = {kDown, 1};
    layout.slots = 2 * integration.grids + 1;
  }
  return layout;
}

size_t LineStateWords(const Layout& layout) {
  return LineStateOffset(layout, layout.slots);
}

// Slots differ in size, so the offset is added up: with 100 columns, 4 lanes and orders 2 and 1,
// slot 1 begins at word 800. Passing s = slots gives the total, here 1200.
size_t LineStateOffset(const Layout& layout, int s) {
  size_t words = 0;
  for (int before = 0; before < s; ++before) words += layout.LineWords(before);
  return words;
}

FoldedLines FoldedLinesOf(const Layout& layout, int s, Rows columns, int firstKeptRow) {
  if (firstKeptRow <= 0) return {};
  const LineSlope slope = layout.slot[s].line;
  const int64_t top = LineOffset(slope, layout.ImageRowOf(0));
  const int64_t bottom = LineOffset(slope, layout.ImageRowOf(firstKeptRow - 1));
  // A line's number falls as its offset grows: the first line is the one
  // through the first column at the larger offset.
  const int64_t count = columns.size() + (top > bottom ? top - bottom : bottom - top);
  // A longer span would number some line twice. Below this limit the subtraction that follows
  // takes off less than a grid width, so adding the width once is enough to wrap.
  if (count >= layout.gridWidth) return {0, layout.gridWidth};
  int first = LineOf(slope, columns.begin, firstKeptRow - 1, layout) -
              static_cast<int>(std::max(top, bottom) - bottom);
  if (first < 0) first += layout.gridWidth;
  return {first, static_cast<int>(count)};
}

template <typename Word>
void AddFolded(const Layout& layout, std::span<const TileCells<Word>> tiles, const Rows* lines,
               Word* state) {
  const size_t lanes = size_t(layout.lanes), width = size_t(layout.gridWidth);
  for (int s = 0; s < layout.slots; ++s) {
    Word* sums = state + LineStateOffset(layout, s);
    const int orders = layout.slot[s].order;
    for (const TileCells<Word>& tile : tiles) {
      const FoldedLines folded = tile.foldedLines[s];
      for (int l = lines[s].begin; l < lines[s].end; ++l) {
        const int line = l % layout.gridWidth;
        int index = line - folded.first;
        if (index < 0) index += layout.gridWidth;
        if (index >= folded.count) continue;
        for (int order = 0; order < orders; ++order) {
          // The second-order sums begin after folded.count lines in the tile but after a whole
          // grid width in the state.
          Word* from =
              tile.folded[s] + (size_t(order) * size_t(folded.count) + size_t(index)) * lanes;
          Word* to = sums + (size_t(order) * width + size_t(line)) * lanes;
          for (size_t c = 0; c < lanes; ++c) {
            to[c] += from[c];
            from[c] = 0;
          }
        }
      }
    }
  }
}

namespace {

// The running sums along a run of lines of the cells that `holding` rings
// hold there: once, or twice with `second` the sums of the sums.
template <typename Word, int kHolding>
void SumRun(const Word* const* from, int holding, size_t words, Word* first, Word* second,
            Word* out) {
  const int count = kHolding >= 0 ? kHolding : holding;
  for (size_t i = 0; i < words; ++i) {
    // With no ring here the cell is zero, yet the line's sum must still reach the output.
    Word cell = 0;
    for (int t = 0; t < count; ++t) cell += from[t][i];
    first[i] += cell;
    if (second) {
      // The second sum takes the first with this row's cell already in it, so a delta of 1 gives
      // 1, 2, 3 down its line. Sink's Fold weights folded deltas to match this order.
      second[i] += first[i];
      out[i] = second[i];
    } else {
      out[i] = first[i];
    }
  }
}

// The most rings that hold one grid column, past the sides included.
constexpr int kMostHolding = 16;

}  // namespace

template <typename Word>
void SumAlongLines(const Layout& layout, std::span<const CellRing<Word>> rings, RingWindow window,
                   const Rows* lines, Word* state, Word* sums) {
  const size_t lanes = size_t(layout.lanes), slotWords = layout.RowWords();
  const int width = layout.gridWidth;
  for (int s = 0; s < layout.slots; ++s) {
    Word* first = state + LineStateOffset(layout, s);
    Word* second = layout.slot[s].order == 2 ? first + slotWords : nullptr;
    for (int row = window.begin; row < window.end; ++row) {
      const size_t r = size_t(row - window.begin);
      size_t ringRow = size_t(window.first) + r;
      if (ringRow >= size_t(window.ringRows)) ringRow -= size_t(window.ringRows);
      Word* out = sums + (r * size_t(layout.slots) + size_t(s)) * slotWords;
      // Line 0 passes this row at column `shift`: line l at (l + shift) mod width.
      const int shift = (width - LineOf(layout.slot[s].line, 0, row, layout)) % width;
      // Each pass handles one unbroken run. At width 100 with lines [90, 120) and shift 5, the
      // runs are columns 95 to 99, 0 to 4 and 5 to 24, before the rings split them further.
      for (int l = lines[s].begin; l < lines[s].end;) {
        const int line = l % width, column = (line + shift) % width;
        // A run of columns as far as neither they nor the lines wrap and the
        // rings that hold them stay the same: a ring holds grid column c at
        // its column c, and past the sides at c - width or c + width.
        int end = column + std::min({lines[s].end - l, width - column, width - line});
        const Word* from[kMostHolding];
        int holding = 0;
        for (const CellRing<Word>& ring : rings)
          for (int turn = -1; turn <= 1; ++turn) {
            // Moves the ring's columns by whole grid widths: at width 100, a ring over [-4, 30)
            // holds columns 96 to 99 at turn -1 and 0 to 29 at turn 0.
            const int begin = ring.columns.begin - turn * width;
            const int stop = ring.columns.end - turn * width;
            if (begin > column) {
              // A ring that starts further on ends the run there, so the set in `from` holds for
              // all of it. Both cuts lie beyond `column`, so the loop always advances.
              end = std::min(end, begin);
            } else if (stop > column && holding < kMostHolding) {
              end = std::min(end, stop);
              from[holding++] = ring.cells + ringRow * ring.rowWords + size_t(s) * ring.slotWords +
                                size_t(column - begin) * lanes;
            }
          }
        const size_t at = size_t(line) * lanes, words = size_t(end - column) * lanes;
        Word* lineSecond = second ? second + at : nullptr;
        Word* to = out + size_t(column) * lanes;
        switch (holding) {
          case 0: SumRun<Word, 0>(from, 0, words, first + at, lineSecond, to); break;
          case 1: SumRun<Word, 1>(from, 1, words, first + at, lineSecond, to); break;
          case 2: SumRun<Word, 2>(from, 2, words, first + at, lineSecond, to); break;
          case 3: SumRun<Word, 3>(from, 3, words, first + at, lineSecond, to); break;
          default: SumRun<Word, -1>(from, holding, words, first + at, lineSecond, to); break;
        }
        l += end - column;
      }
    }
  }
}

template <typename Word>
void ZeroRows(const CellRing<Word>& ring, RingWindow window, Rows columns, int slots, int lanes) {
  // The columns are counted as the ring counts them, possibly past the grid's sides, and must lie
  // within the ring's own.
  if (columns.size() == 0) return;
  for (int row = window.begin; row < window.end; ++row) {
    size_t ringRow = size_t(window.first) + size_t(row - window.begin);
    if (ringRow >= size_t(window.ringRows)) ringRow -= size_t(window.ringRows);
    for (int s = 0; s < slots; ++s) {
      Word* cells = ring.cells + ringRow * ring.rowWords + size_t(s) * ring.slotWords +
                    size_t(columns.begin - ring.columns.begin) * size_t(lanes);
      std::fill(cells, cells + size_t(columns.size()) * size_t(lanes), Word{0});
    }
  }
}

// The template bodies live here, so a new word type needs a line below to link.
#define LUMISK_INSTANTIATE(Word)                                                                \
  template void ZeroRows(const CellRing<Word>&, RingWindow, Rows, int, int);                    \
  template void AddFolded(const Layout&, std::span<const TileCells<Word>>, const Rows*, Word*); \
  template void SumAlongLines(const Layout&, std::span<const CellRing<Word>>, RingWindow,       \
                              const Rows*, Word*, Word*);
LUMISK_INSTANTIATE(uint32_t)
LUMISK_INSTANTIATE(uint64_t)
#undef LUMISK_INSTANTIATE

namespace {

// The running sums along a row of the sum of `slots` grids, slotWords
// apart, once or twice, into the first grid's place.
template <typename Cell, int kOrder>
void SumSlotsAlongRow(typename Cell::Word* row, size_t slotWords, int slots, size_t width) {
  using Word = typename Cell::Word;
  constexpr int kLanes = Cell::kLanes;
  Word sum[kLanes] = {}, sumOfSums[kLanes] = {};
  for (size_t x = 0; x < width; ++x, row += kLanes)
    for (int c = 0; c < kLanes; ++c) {
      // Reads the first slot's cell before overwriting it; the other slots keep their line sums.
      // Summed twice, 1, 0, -2, 0, 1 becomes 1, 2, 1, 0, 0, a tent.
      Word value = row[c];
      for (int s = 1; s < slots; ++s) value += row[size_t(s) * slotWords + size_t(c)];
      sum[c] += value;
      if constexpr (kOrder == 2) {
        sumOfSums[c] += sum[c];
        row[c] = sumOfSums[c];
      } else {
        row[c] = sum[c];
      }
    }
}

template <typename Cell>
void SumFieldAlongRow(typename Cell::Word* row, size_t slotWords, int slots, int order,
                      size_t width) {
  if (order == 2)
    SumSlotsAlongRow<Cell, 2>(row, slotWords, slots, width);
  else
    SumSlotsAlongRow<Cell, 1>(row, slotWords, slots, width);
}

}  // namespace

// Works in place, so it must run just once on a row. Cell::kLanes must equal layout.lanes, which
// sets the distance between slots.
template <typename Cell>
void SumAlongRow(const Layout& layout, int rowOrder, typename Cell::Word* row) {
  const size_t slotWords = layout.RowWords(), width = size_t(layout.gridWidth);
  const int grids = layout.footprintGrids;
  SumFieldAlongRow<Cell>(row, slotWords, grids, rowOrder, width);
  if (!layout.layered) return;
  SumFieldAlongRow<Cell>(row + size_t(layout.NearSlot(0)) * slotWords, slotWords, grids, rowOrder,
                         width);
  // A box has first-difference edges, so the fill takes one sum whatever rowOrder is.
  SumFieldAlongRow<Cell>(row + size_t(layout.FillSlot()) * slotWords, slotWords, 1, 1, width);
}

#define LUMISK_INSTANTIATE(Cell) template void SumAlongRow<Cell>(const Layout&, int, Cell::Word*);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

}  // namespace ORBIQ::cpu
