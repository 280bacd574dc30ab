#include "cpu_plan.h"

#include <stdint.h>

#include <algorithm>

#include "constants.h"

namespace ORBIQ::cpu {

Rows PartOf(Rows whole, int k, int n) {
  const int64_t size = whole.size();
  return {whole.begin + static_cast<int>(size * k / n),
          whole.begin + static_cast<int>(size * (k + 1) / n)};
}

Plan::Plan(const PlanInputs& inputs)
    : inputs_(inputs),
      padding_(inputs.maxRadius + kPaddingBeyondRadius),
      gridWidth_(inputs.width + 2 * padding_) {
  // In near and far fields a pixel row folds in the near sums of the rows
  // mirrored at the image's top and bottom, as far as the padding reaches.
  const int folded = inputs.layered ? std::min(inputs.height, padding_) : 0;
  kept_ = {padding_ - folded, padding_ + inputs.height + folded};
  ringColumns_ = {-std::min(inputs.pastLeft, gridWidth_),
                  gridWidth_ + std::min(inputs.pastRight, gridWidth_)};
  ChooseSpreading();
}

Plan::Reach Plan::ReachOf(int x, int y, int radius) const {
  const int left = inputs_.pastLeft, right = inputs_.pastRight;
  const int past = inputs_.reachPastRadius;
  return {{y + padding_ - radius - past, y + padding_ + radius + 5},
          {x + padding_ - radius - 1 - past - left, x + padding_ + radius + 5 + right}};
}

Rows Plan::Step(int step) const {
  const int begin = kept_.begin + step * stepRows_;
  return {begin, std::min(kept_.end, begin + stepRows_)};
}

int Plan::SourceEnd(int step) const {
  return SourceEndFor(step, stepRows_);
}

int Plan::SourceEndFor(int step, int stepRows) const {
  const int steps = (kept_.size() + stepRows - 1) / stepRows;
  if (step < 0) return 0;
  if (step >= steps - 1) return inputs_.height;
  // The units whose reach begins above the step's end (ReachOf).
  const int end = std::min(kept_.end, kept_.begin + (step + 1) * stepRows);
  int units =
      std::clamp(end - padding_ + inputs_.maxRadius + inputs_.reachPastRadius, 0, inputs_.height);
  if (inputs_.blocks) units = std::min(inputs_.height, (units + 1) & ~1);
  return units;
}

Rows Plan::SourceRowsOf(int step) const {
  return {SourceEnd(step - 1), SourceEnd(step)};
}

int Plan::RingRowsFor(int stepRows) const {
  // A step's units are spread while the step above it is summed along its
  // lines and the one above that zeroed: the rows from that step's first to
  // the last the units reach.
  const int steps = (kept_.size() + stepRows - 1) / stepRows;
  int rows = 1;
  for (int step = 0; step < steps; ++step) {
    const int begin = kept_.begin + std::max(0, step - 2) * stepRows;
    const int end = std::min(kept_.end, kept_.begin + (step + 1) * stepRows);
    const int units = SourceEndFor(step, stepRows);
    const int reached = units > 0 ? ReachOf(0, units - 1, inputs_.maxRadius).rows.end : end;
    rows = std::max({rows, end - begin, std::min(kept_.end, reached) - begin});
  }
  return std::min(rows, kept_.size());
}

void Plan::SplitColumns(int tiles) {
  tileColumns_.resize(size_t(tiles) + 1);
  for (int k = 0; k <= tiles; ++k) {
    int column = static_cast<int>(int64_t{inputs_.width} * k / tiles);
    if (inputs_.blocks && k < tiles) column &= ~1;
    tileColumns_[size_t(k)] = column;
  }
}

size_t Plan::CellBytes(Spreading spreading, int stepRows) const {
  size_t columns = size_t(ringColumns_.size());
  if (spreading == Spreading::kPrivateTiles) {
    columns = 0;
    for (int k = 0; k < tiles(); ++k) columns += size_t(TileColumns(k).size());
  }
  const size_t sums = 2 * size_t(std::min(stepRows, kept_.size())) * size_t(gridWidth_);
  return (columns * size_t(RingRowsFor(stepRows)) + sums) * inputs_.columnBytes;
}

void Plan::ChooseSpreading() {
  const int threads = std::max(1, inputs_.threads), r = inputs_.maxRadius;
  const Reach unit = ReachOf(0, 0, r);
  // Two tiles of one phase lie a tile apart, which must be wider than a
  // unit's deltas reach; blocks round the tiles' bounds to even columns.
  const int apart = unit.columns.size() + 2;
  const int shared = std::min(threads, inputs_.width / (2 * apart));
  // Private tiles at least half as wide as a unit's reach: no column is in
  // more than three of them, past the sides in one more or two.
  const int least = (unit.columns.size() + 1) / 2 + 1;
  const int tiles = std::min(threads, std::max(1, inputs_.width / least));
  const int chosenRows = inputs_.stepRows > 0
                             ? inputs_.stepRows
                             : threads * ((kLeastStepRows + threads - 1) / threads);
  stepRows_ = std::max(1, std::min(chosenRows, kept_.size()));
  // Fewer rows a step where the cells would take more, as long as the
  // steps are left to the plan.
  const auto fit = [&] {
    while (inputs_.stepRows == 0 && stepRows_ > 1 &&
           CellBytes(spreading_, stepRows_) > inputs_.cellBytes)
      stepRows_ = std::max(1, stepRows_ / 2);
    return CellBytes(spreading_, stepRows_) <= inputs_.cellBytes;
  };
  const int firstRows = stepRows_;
  if (shared == threads) {
    spreading_ = Spreading::kSharedRing;
    SplitColumns(2 * shared);
    fit();
  } else {
    spreading_ = Spreading::kPrivateTiles;
    SplitColumns(tiles);
    // Else every thread still spreads, into one ring: a visit to the units
    // beside its columns costs less than leaving threads without a tile.
    if (!fit()) {
      spreading_ = Spreading::kOwnedColumns;
      SplitColumns(threads);
      stepRows_ = firstRows;
      fit();
    }
  }
  steps_ = (kept_.size() + stepRows_ - 1) / stepRows_;
  ringRows_ = RingRowsFor(stepRows_);
}

int Plan::TileOf(int thread, int phase) const {
  const int tile = spreading_ == Spreading::kSharedRing ? 2 * thread + phase : thread;
  return (spreading_ == Spreading::kSharedRing || phase == 0) && tile < tiles() ? tile : -1;
}

Rows Plan::TileSourceColumns(int tile) const {
  const Rows own = {tileColumns_[size_t(tile)], tileColumns_[size_t(tile) + 1]};
  if (spreading_ != Spreading::kOwnedColumns) return own;
  // The units whose reach meets the tile's columns: ReachOf moves with x.
  const Rows columns = TileColumns(tile);
  if (columns.size() == 0) return own;
  const Reach first = ReachOf(0, 0, inputs_.maxRadius);
  int begin = std::max(0, columns.begin - first.columns.end + 1);
  const int end = std::min(inputs_.width, columns.end - first.columns.begin);
  if (inputs_.blocks) begin &= ~1;  // a block by its top-left pixel
  return {std::min(begin, own.begin), std::max(end, own.end)};
}

Rows Plan::TileColumns(int tile) const {
  if (spreading_ == Spreading::kOwnedColumns) {
    const auto boundary = [&](int k) {
      return k == 0         ? ringColumns_.begin
             : k == tiles() ? ringColumns_.end
                            : tileColumns_[size_t(k)] + padding_;
    };
    return {boundary(tile), boundary(tile + 1)};
  }
  const Rows source = TileSourceColumns(tile);
  const int r = inputs_.maxRadius;
  // The tiles at the image's sides hold whatever the ring holds past the grid's.
  return {source.begin == 0
              ? ringColumns_.begin
              : std::max(ringColumns_.begin, ReachOf(source.begin, 0, r).columns.begin),
          source.end == inputs_.width
              ? ringColumns_.end
              : std::min(ringColumns_.end, ReachOf(source.end - 1, 0, r).columns.end)};
}

Rows Plan::TileZeroedColumns(int tile) const {
  if (spreading_ == Spreading::kPrivateTiles) return TileColumns(tile);
  const auto boundary = [&](int k) {
    return k == 0         ? ringColumns_.begin
           : k == tiles() ? ringColumns_.end
                          : tileColumns_[size_t(k)] + padding_;
  };
  return {boundary(tile), boundary(tile + 1)};
}

Rows Plan::LineColumnsOf(int thread) const {
  // Where each thread has a tile, or two in the shared ring, the grid
  // columns of the units it spreads: the cells it sums are mostly its own.
  const int threads = std::max(1, inputs_.threads);
  const int perThread = spreading_ == Spreading::kSharedRing ? 2 : 1;
  if (tiles() != perThread * threads) return PartOf({0, gridWidth_}, thread, threads);
  const auto boundary = [&](int k) {
    return k == 0 ? 0 : k == threads ? gridWidth_ : tileColumns_[size_t(perThread * k)] + padding_;
  };
  return {boundary(thread), boundary(thread + 1)};
}

}  // namespace ORBIQ::cpu
