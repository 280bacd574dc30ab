// How the CPU engine cuts a frame's grids up: which grid rows it keeps, the
// steps in which a ring of them moves down the frame, the tiles of columns
// its threads spread into and the lines each thread sums. It depends only on
// the frame's size, radius and options, the engine's threads and its limits.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace ORBIQ::cpu {

// Rows or columns [begin, end).
struct Rows {
  int begin = 0;
  int end = 0;

  int size() const { return end > begin ? end - begin : 0; }
};

// Part k of n of [begin, end), all parts within one of the same size.
Rows PartOf(Rows whole, int k, int n);

// On a line that moves more than a column a row, an edge's end delta, a row
// below the unit's last, may lie as far further that way than the unit's
// reach as the line moves in a row, rounded up, and two columns more: past
// the grid's side too, where the ring's cells hold that many columns beyond
// each side such a line moves past. A line of `slope` in 2^-16 of a column a
// row; 0 for one moving a column a row or less, whose ends the reach holds.
constexpr int ColumnsPastTheSide(int32_t slope) {
  const int64_t moved = slope < 0 ? -int64_t{slope} : int64_t{slope};
  return moved > (int64_t{1} << 16) ? static_cast<int>((moved + 0xFFFF) >> 16) + 2 : 0;
}

// What the steepest line a polygon's edge lies on, 128 columns a row, takes.
inline constexpr int kMostColumnsPastTheSide = ColumnsPastTheSide(128 << 16);
static_assert(kMostColumnsPastTheSide == 130);

// The least grid rows a step sums, before they are shared out evenly among
// the threads: fewer steps, fewer meetings.
inline constexpr int kLeastStepRows = 16;

struct PlanInputs {
  int width = 0;
  int height = 0;
  int maxRadius = 0;
  bool layered = false;  // near and far fields: the near field folds at the sides
  bool blocks = false;   // the spread's units are 2 x 2 blocks
  // The columns past the reach that end deltas may lie on the right, and on
  // the left: ColumnsPastTheSide of the steepest line moving that way.
  int pastRight = 0;
  int pastLeft = 0;
  int reachPastRadius = 0;  // the footprint's (footprint.h)
  int threads = 1;
  // The bytes one column of one grid row takes, every slot's cells.
  size_t columnBytes = 0;
  // What the cells and two steps' line sums may take where a choice is
  // left: tiles with cells of their own, and steps of many rows, only within it.
  size_t cellBytes = 0;
  int stepRows = 0;  // grid rows a step; 0 chooses
};

// How tiles spread without two threads adding to one cell at once.
enum class Spreading {
  // Each tile into cells of its own, as wide as its units' deltas reach; the
  // sums along the lines add up the tiles where they overlap.
  kPrivateTiles,
  // Every tile into one ring of cells, in two phases: the tiles of a phase
  // lie further apart than their deltas reach.
  kSharedRing,
  // Every tile into one ring of cells at once, each into columns of its
  // own: a tile spreads every unit whose deltas can land in its columns and
  // keeps only those that do, so a unit near a tile's side is visited by its
  // neighbours too, but every cell lies in one tile and is summed once.
  kOwnedColumns,
};

class Plan {
 public:
  explicit Plan(const PlanInputs& inputs);

  int padding() const { return padding_; }
  int gridWidth() const { return gridWidth_; }

  // The grid rows and columns that the deltas of a unit at image (x, y) of
  // the radius can land in: every footprint's spread of a pixel of that
  // radius, and of a block by its top-left pixel, stays within them, save
  // the end deltas of steep lines, within pastRight or pastLeft further.
  struct Reach {
    Rows rows;
    Rows columns;
  };
  Reach ReachOf(int x, int y, int radius) const;

  // The grid rows whose sums the frame needs: the image's, and in near and
  // far fields those its near field folds in from beyond the top and the
  // bottom. A delta above them folds into the line sums that enter the first;
  // one below them is dropped.
  Rows kept() const { return kept_; }

  // Each step sums kept rows from the top down, once every unit whose deltas
  // can land in them has been spread: each unit is spread in one step only,
  // into a ring of kept rows that holds every row its deltas reach and the
  // rows of the two steps above, summed along their lines and zeroed
  // meanwhile.
  int stepRows() const { return stepRows_; }
  int steps() const { return steps_; }
  Rows Step(int step) const;
  // The image rows whose units the step spreads: those whose reach begins in
  // its rows or above them, not spread before. The first step spreads every
  // unit whose deltas fold above the kept rows.
  Rows SourceRowsOf(int step) const;
  int ringRows() const { return ringRows_; }
  // Where kept grid row `row` lies in the ring.
  int RingRowOf(int row) const { return (row - kept_.begin) % ringRows_; }
  // The grid columns the ring holds: the grid's, and beyond each side that a
  // steep line moves past, the columns an end delta can reach.
  Rows ringColumns() const { return ringColumns_; }

  Spreading spreading() const { return spreading_; }
  int phases() const { return spreading_ == Spreading::kSharedRing ? 2 : 1; }
  // The tiles, each a run of image columns, and the one a thread spreads in
  // a phase, or -1.
  int tiles() const { return int(tileColumns_.size()) - 1; }
  int TileOf(int thread, int phase) const;
  // The image columns of the units a tile spreads: its own run, and with
  // owned columns every unit whose reach meets the tile's columns.
  Rows TileSourceColumns(int tile) const;
  // The grid columns a tile's deltas land in, within the ring's: with
  // private tiles, those its cells hold. Owned columns are the ring's, cut
  // where the tiles' runs of image columns meet.
  Rows TileColumns(int tile) const;
  // The columns of the ring's cells a tile zeroes once they are summed:
  // with private tiles all of its own, in one ring a share of them, its
  // own columns where the tiles own them.
  Rows TileZeroedColumns(int tile) const;

  // The grid columns through which, at the middle row of a step, pass the
  // lines that thread k sums along: an even share of every slot's.
  Rows LineColumnsOf(int thread) const;

  // What the cells and two steps' line sums take.
  size_t cellBytes() const { return CellBytes(spreading_, stepRows_); }

 private:
  int SourceEnd(int step) const;
  int SourceEndFor(int step, int stepRows) const;
  void SplitColumns(int tiles);
  int RingRowsFor(int stepRows) const;
  size_t CellBytes(Spreading spreading, int stepRows) const;
  void ChooseSpreading();

  PlanInputs inputs_;
  int padding_;
  int gridWidth_;
  Rows kept_;
  int stepRows_ = 1;
  int steps_ = 1;
  int ringRows_ = 1;
  Rows ringColumns_;
  Spreading spreading_ = Spreading::kPrivateTiles;
  std::vector<int> tileColumns_;  // the first image column of each tile, and the width
};

}  // namespace ORBIQ::cpu
