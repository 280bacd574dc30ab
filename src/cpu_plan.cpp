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
  // A tile a thread, of whole strips (cpu_reach.h), so that a strip's reach
  // is one tile's.
  tiles_ = std::max(1, std::min(inputs.threads, StripsOf(inputs.width)));
  for (int k = 0; k < tiles_; ++k) tileColumns_ += TileGridColumns(k).size();
  const size_t rowBytes =
      std::max<size_t>(1, inputs.columnBytes * (size_t(tileColumns_) + size_t(gridWidth_)));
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
  const Rows strips = PartOf({0, StripsOf(inputs_.width)}, k, tiles_);
  return {strips.begin * kStripWidth, std::min(inputs_.width, strips.end * kStripWidth)};
}

Rows Plan::TileGridColumns(int k) const {
  // A unit's deltas stay within the padding of its pixels' own columns, and
  // a block's second column is one further.
  const Rows source = TileSourceColumns(k);
  return {std::max(0, source.begin - 1), std::min(gridWidth_, source.end + 2 * padding_ + 2)};
}

}  // namespace ORBIQ::cpu
