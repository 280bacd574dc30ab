// The CPU engine's running sums over one step's grid rows: each slot's grid
// along its lines, from the line sums the steps above left, then each
// field's grids summed along the rows, as the integration kernels sum them.
// A cell is the sum of the rings' cells that hold its column, past the
// grid's sides too: a line wraps there.
#pragma once

#include <stddef.h>

#include <span>

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// The words of the line sums of a layout: for each slot in turn, its lanes
// for every line, and a second such for sums of order 2.
size_t LineStateWords(const Layout& layout);
// Where slot s's line sums begin in them.
size_t LineStateOffset(const Layout& layout, int s);

// The lines of slot s that pass the columns in the grid rows above
// firstKeptRow, those a tile's deltas above the kept rows can lie on.
FoldedLines FoldedLinesOf(const Layout& layout, int s, Rows columns, int firstKeptRow);

// Adds the tiles' folded sums of the lines lines[s] of each slot s into the
// line sums `state`, and zeroes what it took. Lines are numbered as LineOf
// numbers them, and a range of them may run past the grid's width and wrap.
template <typename Word>
void AddFolded(const Layout& layout, std::span<const TileCells<Word>> tiles, const Rows* lines,
               Word* state);

// Sums the window's grid rows along the lines lines[s] of each slot s: each
// cell the sum of the rings' cells there, which it leaves for the threads
// that spread them to zero (ZeroRows), added into its line's sums in `state`, and the line's sums
// of the last order written to `sums`, a row of every slot's gridWidth cells in turn for each grid
// row of the window. The lines of one thread's call hold cells no other call holds.
template <typename Word>
void SumAlongLines(const Layout& layout, std::span<const CellRing<Word>> rings, RingWindow window,
                   const Rows* lines, Word* state, Word* sums);

// Zeroes the window's rows of the ring's cells, every slot's, columns
// [columns.begin, columns.end) of them.
template <typename Word>
void ZeroRows(const CellRing<Word>& ring, RingWindow window, Rows columns, int slots, int lanes);

// What a field's grids are summed into along each row.
enum class Field { kFar, kNear, kFill };

// Sums a grid row of line sums (every slot's cells in turn) along the row,
// each field's grids added up, rowOrder times for the footprint's fields and
// once for the fill; each field's sums take its first slot's place.
template <typename Cell>
void SumAlongRow(const Layout& layout, int rowOrder, typename Cell::Word* row);

// A field's sums in a row that SumAlongRow summed.
template <typename Word>
const Word* FieldSums(const Layout& layout, Field field, const Word* row) {
  const int slot = field == Field::kFar    ? 0
                   : field == Field::kNear ? layout.NearSlot(0)
                                           : layout.FillSlot();
  return row + size_t(slot) * layout.RowWords();
}

}  // namespace ORBIQ::cpu
