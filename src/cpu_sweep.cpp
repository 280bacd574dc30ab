#include "cpu_sweep.h"

#include <string.h>

namespace ORBIQ::cpu {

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
  size_t words = 0;
  for (int s = 0; s < layout.slots; ++s) words += layout.LineWords(s);
  return words;
}

template <typename Word>
void Advance(const Layout& layout, Word* sums, const Word* band, int rows) {
  const size_t line = layout.RowWords();
  const auto count = static_cast<Word>(rows);
  for (int s = 0; s < layout.slots; ++s) {
    if (layout.slot[s].order == 2) {
      Word* second = sums + line;
      const Word* bandSecond = band + line;
      for (size_t i = 0; i < line; ++i) second[i] += count * sums[i] + bandSecond[i];
    }
    for (size_t i = 0; i < line; ++i) sums[i] += band[i];
    sums += layout.LineWords(s);
    band += layout.LineWords(s);
  }
}
template void Advance(const Layout&, uint32_t*, const uint32_t*, int);
template void Advance(const Layout&, uint64_t*, const uint64_t*, int);

template <typename Cell>
Sweep<Cell>::Sweep(const Layout& layout, int rowOrder)
    : layout_(layout),
      rowOrder_(rowOrder),
      lines_(LineStateWords(layout)),
      columns_(size_t(layout.slots) * layout.RowWords()) {
  size_t offset = 0;
  for (int s = 0; s < layout.slots; ++s) {
    lineOffset_.push_back(offset);
    offset += layout.LineWords(s);
  }
  for (std::vector<Word>& row : rows_) row.resize(layout.RowWords());
}

template <typename Cell>
void Sweep<Cell>::Start(const Word* start) {
  memcpy(lines_.data(), start, lines_.size() * sizeof(Word));
}

template <typename Cell>
void Sweep<Cell>::Row(Word* cells, int row) {
  for (int s = 0; s < layout_.slots; ++s) SumSlot(s, cells + size_t(s) * layout_.RowWords(), row);
  const int grids = layout_.footprintGrids;
  SumField(Field::kFar, 0, grids, rowOrder_);
  if (!layout_.layered) return;
  SumField(Field::kNear, grids, grids, rowOrder_);
  SumField(Field::kFill, layout_.FillSlot(), 1, 1);
}

template <typename Cell>
void Sweep<Cell>::SumSlot(int s, Word* cells, int row) {
  constexpr size_t kLanes = Cell::kLanes;
  const size_t width = size_t(layout_.gridWidth);
  Word* lines = lines_.data() + lineOffset_[s];
  Word* columns = columns_.data() + size_t(s) * width * kLanes;
  if (layout_.slot[s].order == 2) {
    // Two nested sums down each column: only a grid summed down its columns
    // is summed twice (IsColumnsThenRows, integration.h).
    Word* second = lines + width * kLanes;
    for (size_t i = 0; i < width * kLanes; ++i) {
      lines[i] += cells[i];
      second[i] += lines[i];
      columns[i] = second[i];
      cells[i] = 0;
    }
    return;
  }
  // Column x lies on line (first + x) mod width: two runs, split where it wraps.
  const size_t first = size_t(LineOf(layout_.slot[s].line, 0, row, layout_.gridWidth));
  const size_t split = width - first;
  for (size_t i = 0; i < split * kLanes; ++i) {
    Word& sum = lines[first * kLanes + i];
    sum += cells[i];
    columns[i] = sum;
    cells[i] = 0;
  }
  for (size_t i = split * kLanes; i < width * kLanes; ++i) {
    Word& sum = lines[i - split * kLanes];
    sum += cells[i];
    columns[i] = sum;
    cells[i] = 0;
  }
}

namespace {

// The running sums along a row of the grids' sums, once or twice.
template <typename Cell, int kSlots, int kOrder>
void SumAlongRow(const typename Cell::Word* columns, size_t width, typename Cell::Word* out) {
  using Word = typename Cell::Word;
  constexpr int kLanes = Cell::kLanes;
  Word sum[kLanes] = {}, sumOfSums[kLanes] = {};
  for (size_t x = 0; x < width; ++x, columns += kLanes, out += kLanes)
    for (int c = 0; c < kLanes; ++c) {
      Word value = columns[c];
      for (int s = 1; s < kSlots; ++s) value += columns[s * width * kLanes + c];
      sum[c] += value;
      if constexpr (kOrder == 2) {
        sumOfSums[c] += sum[c];
        out[c] = sumOfSums[c];
      } else {
        out[c] = sum[c];
      }
    }
}

}  // namespace

template <typename Cell>
void Sweep<Cell>::SumField(Field field, int firstSlot, int slots, int order) {
  const size_t width = size_t(layout_.gridWidth);
  Word* out = rows_[static_cast<int>(field)].data();
  const Word* columns = columns_.data() + size_t(firstSlot) * layout_.RowWords();
  // A field has one grid or three, a single grid summed once or twice along
  // its rows and three once (Integrable, integration.h); the fill is one grid.
  if (slots == 1)
    order == 2 ? SumAlongRow<Cell, 1, 2>(columns, width, out)
               : SumAlongRow<Cell, 1, 1>(columns, width, out);
  else
    SumAlongRow<Cell, kFootprintGrids, 1>(columns, width, out);
}

#define LUMISK_INSTANTIATE(Cell) template class Sweep<Cell>;
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

}  // namespace ORBIQ::cpu
