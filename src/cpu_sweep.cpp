/*
 * Grows a band's deltas into finished sums, one grid row at a time. LayoutFor fixes the slot order
 * by which the line totals, Advance and Sweep find their words. Advance carries line sums past a
 * whole band from its totals alone, without reading its cells. A Sweep takes line sums through
 * Start, and each Row then sums the slots along their lines before adding a field's slots together
 * along the row.
 */
#include "cpu_sweep.h"

#include <string.h>

namespace ORBIQ::cpu {

Layout LayoutFor(const CpuIntegration& integration, bool layered, int gridWidth, int padding) {
  Layout layout;
  layout.footprintGrids = integration.grids;
  layout.layered = layered;
  layout.gridWidth = gridWidth;
  layout.padding = padding;
  for (int g = 0; g < integration.grids; ++g)
    layout.slot[g] = {integration.lines[g], integration.lineOrder};
  layout.slots = integration.grids;
  if (layered) {
    // With 3 grids the far slots are 0 to 2, the near ones 3 to 5 and the fill 6.
    for (int g = 0; g < integration.grids; ++g) layout.slot[layout.NearSlot(g)] = layout.slot[g];
    // The fill is a box: one sum down the columns.
    layout.slot[layout.FillSlot()] = {CpuLine::kDown, 1};
    layout.slots = 2 * integration.grids + 1;
  }
  return layout;
}

size_t LineStateWords(const Layout& layout) {
  size_t words = 0;
  for (int s = 0; s < layout.slots; ++s) words += layout.LineWords(s);
  return words;
}

template <typename Word>
void Advance(const Layout& layout, Word* sums, const Word* band, int rows) {
  const size_t line = size_t(layout.gridWidth) * 4;
  const auto count = static_cast<Word>(rows);
  for (int s = 0; s < layout.slots; ++s) {
    if (layout.slot[s].order == 2) {
      Word* second = sums + line;
      const Word* bandSecond = band + line;
      // Needs the first sums as they enter the band, so it must run before they are updated below.
      // Over 3 rows, an entering sum S and a delta d in the middle row add 3S + 2d: 3S through
      // count, 2d from the band's second total.
      for (size_t i = 0; i < line; ++i) second[i] += count * sums[i] + bandSecond[i];
    }
    for (size_t i = 0; i < line; ++i) sums[i] += band[i];
    sums += layout.LineWords(s);
    band += layout.LineWords(s);
  }
}
template void Advance(const Layout&, uint32_t*, const uint32_t*, int);
template void Advance(const Layout&, uint64_t*, const uint64_t*, int);

template <typename Word>
Sweep<Word>::Sweep(const Layout& layout, int rowOrder)
    : layout_(layout),
      rowOrder_(rowOrder),
      lines_(LineStateWords(layout)),
      columns_(size_t(layout.slots) * layout.gridWidth * 4) {
  // Slots of order 2 take twice the words, so the offsets are accumulated.
  size_t offset = 0;
  for (int s = 0; s < layout.slots; ++s) {
    lineOffset_.push_back(offset);
    offset += layout.LineWords(s);
  }
  for (std::vector<Word>& row : rows_) row.resize(size_t(layout.gridWidth) * 4);
}

template <typename Word>
void Sweep<Word>::Start(const Word* start) {
  memcpy(lines_.data(), start, lines_.size() * sizeof(Word));
}

// Rows must come one after another downward: lines_ holds the sums as the previous row left them.
template <typename Word>
void Sweep<Word>::Row(Word* cells, int row) {
  for (int s = 0; s < layout_.slots; ++s)
    SumSlot(s, cells + size_t(s) * layout_.gridWidth * 4, row);
  const int grids = layout_.footprintGrids;
  SumField(Field::kFar, 0, grids, rowOrder_);
  if (!layout_.layered) return;
  SumField(Field::kNear, grids, grids, rowOrder_);
  SumField(Field::kFill, layout_.FillSlot(), 1, 1);
}

template <typename Word>
void Sweep<Word>::SumSlot(int s, Word* cells, int row) {
  const size_t width = size_t(layout_.gridWidth);
  Word* lines = lines_.data() + lineOffset_[s];
  Word* columns = columns_.data() + size_t(s) * width * 4;
  if (layout_.slot[s].order == 2) {
    // Two nested sums down each column.
    Word* second = lines + width * 4;
    for (size_t i = 0; i < width * 4; ++i) {
      lines[i] += cells[i];
      // Takes the first sum with this row's delta already in it, so a delta in the band's last row
      // counts once, as in the sink's totals.
      second[i] += lines[i];
      columns[i] = second[i];
      cells[i] = 0;
    }
    return;
  }
  // Column x lies on line (first + x) mod width: two runs, split where it wraps.
  const size_t first = size_t(LineOf(layout_.slot[s].line, 0, row, layout_.gridWidth));
  const size_t split = width - first;
  for (size_t i = 0; i < split * 4; ++i) {
    Word& sum = lines[first * 4 + i];
    sum += cells[i];
    columns[i] = sum;
    cells[i] = 0;
  }
  for (size_t i = split * 4; i < width * 4; ++i) {
    Word& sum = lines[i - split * 4];
    sum += cells[i];
    columns[i] = sum;
    cells[i] = 0;
  }
}

namespace {

// The running sums along a row of the grids' sums, once or twice.
template <typename Word, int kSlots, int kOrder>
void SumAlongRow(const Word* columns, size_t width, Word* out) {
  Word sum[4] = {}, sumOfSums[4] = {};
  for (size_t x = 0; x < width; ++x, columns += 4, out += 4)
    for (int c = 0; c < 4; ++c) {
      Word value = columns[c];
      for (int s = 1; s < kSlots; ++s) value += columns[s * width * 4 + c];
      sum[c] += value;
      if constexpr (kOrder == 2) {
        // Values 1, 0, -2, 0, 1 give sums 1, 1, -1, -1, 0 and then the tent 1, 2, 1, 0, 0.
        sumOfSums[c] += sum[c];
        out[c] = sumOfSums[c];
      } else {
        out[c] = sum[c];
      }
    }
}

}  // namespace

template <typename Word>
void Sweep<Word>::SumField(Field field, int firstSlot, int slots, int order) {
  const size_t width = size_t(layout_.gridWidth);
  Word* out = rows_[static_cast<int>(field)].data();
  const Word* columns = columns_.data() + size_t(firstSlot) * width * 4;
  if (order == 2) {
    // Only single grids are summed twice: the tent's.
    SumAlongRow<Word, 1, 2>(columns, width, out);
    return;
  }
  switch (slots) {
    case 1: SumAlongRow<Word, 1, 1>(columns, width, out); return;
    case 2: SumAlongRow<Word, 2, 1>(columns, width, out); return;
    default: SumAlongRow<Word, 3, 1>(columns, width, out); return;
  }
}

template class Sweep<uint32_t>;
template class Sweep<uint64_t>;

}  // namespace ORBIQ::cpu
