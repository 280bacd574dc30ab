// The CPU engine's running sums over one band of grid rows: each slot's
// grid along its lines, then each field's grids summed along the rows, as the
// integration kernels sum them. A band starts from the line sums that enter
// it, which Advance works out from the totals of the bands above it.
#pragma once

#include <stddef.h>

#include <vector>

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// The line sums of a layout, as Sink's totals are laid out.
size_t LineStateWords(const Layout& layout);

// Moves line sums over `rows` rows whose deltas have the totals `band`:
// sums of order 1 add them; sums of order 2 also take each row's first sums.
template <typename Word>
void Advance(const Layout& layout, Word* sums, const Word* band, int rows);

// What a field's grids are summed into along each row.
enum class Field { kFar, kNear, kFill };

template <typename Cell>
class Sweep {
 public:
  using Word = typename Cell::Word;

  Sweep(const Layout& layout, int rowOrder);

  // Starts at the line sums `start`, LineStateWords of them.
  void Start(const Word* start);
  // Sums grid row `row`, whose cells (each slot's in turn) it zeroes behind it.
  void Row(Word* cells, int row);
  // The integrated sums of the last row's cells for the field, a cell's lanes each.
  const Word* Integrated(Field field) const { return rows_[static_cast<int>(field)].data(); }

 private:
  void SumSlot(int s, Word* cells, int row);
  void SumField(Field field, int firstSlot, int slots, int order);

  const Layout& layout_;
  int rowOrder_;
  std::vector<Word> lines_;
  std::vector<size_t> lineOffset_;
  std::vector<Word> columns_;  // each slot's sums along its lines in this row
  std::vector<Word> rows_[3];
};

}  // namespace ORBIQ::cpu
