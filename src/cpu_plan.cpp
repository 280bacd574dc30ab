#include "cpu_plan.h"

#include <stdint.h>

#include <algorithm>

#include "constants.h"
#include "cpu_reach.h"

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
  // A tile a thread, of whole strips, each at least a third of the columns
  // its deltas reach beyond it (kMostOverlappingTiles) and at most twice its
  // even share, so that balancing leaves room.
  const int strips = StripsOf(inputs.width), reach = 2 * padding_ + 3;
  leastTileStrips_ = (reach + 3 * kStripWidth - 1) / (3 * kStripWidth);
  tiles_ = std::max(1, std::min(inputs.threads, strips / leastTileStrips_));
  leastTileStrips_ = std::min(leastTileStrips_, strips / tiles_);
  mostTileStrips_ = std::min(strips, 2 * ((strips + tiles_ - 1) / tiles_));
  mostTileColumns_ = std::min(gridWidth_, mostTileStrips_ * kStripWidth + reach);
  tileStrips_.resize(size_t(tiles_) + 1);
  for (int k = 0; k <= tiles_; ++k) tileStrips_[size_t(k)] = int(int64_t{strips} * k / tiles_);
  const size_t rowBytes = std::max<size_t>(
      1, inputs.columnBytes * (size_t(tiles_) * size_t(mostTileColumns_) + size_t(gridWidth_)));
  const size_t fit = std::max<size_t>(1, inputs.stripeBytes / rowBytes);
  stripeRows_ = static_cast<int>(std::min<size_t>(fit, size_t(kept_.size())));
  stripes_ = (kept_.size() + stripeRows_ - 1) / stripeRows_;
}

Rows Plan::SourceRowsReaching(Rows gridRows) const {
  // ReachOf(y, r) meets the rows where y + padding - r < end and
  // y + padding + r + 5 > begin.
  const int r = inputs_.maxRadius;
  Rows rows = {std::max(0, gridRows.begin - padding_ - r - 4),
               std::min(inputs_.height, gridRows.end - padding_ + r)};
  if (inputs_.blocks) rows.begin &= ~1;
  return rows;
}

Rows Plan::Stripe(int index) const {
  const int begin = kept_.begin + index * stripeRows_;
  return {begin, std::min(kept_.end, begin + stripeRows_)};
}

Rows Plan::TileSourceColumns(int k) const {
  return {tileStrips_[size_t(k)] * kStripWidth,
          std::min(inputs_.width, tileStrips_[size_t(k) + 1] * kStripWidth)};
}

void Plan::BalanceTiles(const uint8_t* reach) {
  // Each strip's cost: the stripes its rows' units visit.
  const int strips = StripsOf(inputs_.width), step = inputs_.blocks ? 2 : 1;
  std::vector<int64_t> cost(size_t(strips), 0);
  for (int y = 0; y < inputs_.height; y += step)
    for (int strip = 0; strip < strips; ++strip) {
      int r = reach[size_t(y) * strips + strip];
      if (step == 2 && y + 1 < inputs_.height)
        r = std::max<int>(r, reach[size_t(y + 1) * strips + strip]);
      const Rows reached = ReachOf(y, r);
      const int first = std::max(kept_.begin, reached.begin);
      const int last = std::min(kept_.end, reached.end) - 1;
      const int visits = last < first ? 1
                                      : (last - kept_.begin) / stripeRows_ -
                                            (first - kept_.begin) / stripeRows_ + 1;
      cost[size_t(strip)] += visits;
    }
  // The tiles the greedy split makes when none may cost more than `most`,
  // each of leastTileStrips_ to mostTileStrips_ strips; false if they do not
  // take every strip.
  const auto split = [&](int64_t most) {
    int strip = 0;
    for (int k = 0; k < tiles_; ++k) {
      tileStrips_[size_t(k)] = strip;
      const int left = tiles_ - k - 1;  // the tiles after this one
      int64_t taken = 0;
      int count = 0;
      while (strip < strips && count < mostTileStrips_ &&
             strips - strip > left * leastTileStrips_ &&
             (count < leastTileStrips_ || taken + cost[size_t(strip)] <= most)) {
        taken += cost[size_t(strip)];
        ++strip;
        ++count;
      }
    }
    tileStrips_[size_t(tiles_)] = strips;
    return strip == strips;
  };
  int64_t low = 0, high = 0;
  for (int64_t c : cost) high += c;
  while (low < high) {
    const int64_t middle = (low + high) / 2;
    if (split(middle))
      high = middle;
    else
      low = middle + 1;
  }
  split(high);
}

Rows Plan::TileGridColumns(int k) const {
  // A unit's deltas stay within the padding of its pixels' own columns, and
  // a block's second column is one further.
  const Rows source = TileSourceColumns(k);
  return {std::max(0, source.begin - 1), std::min(gridWidth_, source.end + 2 * padding_ + 2)};
}

}  // namespace ORBIQ::cpu
