/*
 * Allocates one block of height plus spareRows rows and hands out views that borrow it: the
 * colour's starts spareRows rows down and the output's at the top, so they overlap when spareRows
 * is less than height.
 */
#include "frame_canvas.h"

namespace lumisk_tool {

FrameCanvas::FrameCanvas(uint32_t width, uint32_t height, uint32_t spareRows)
    : width_(width),
      height_(height),
      spareRows_(spareRows),
      // Not zeroed: at 8K that is 0.6 GB written once for nothing.
      rows_(std::make_unique_for_overwrite<Rgba[]>(size_t{width} * (size_t{height} + spareRows))) {}

RgbaView FrameCanvas::ViewFrom(uint32_t row) const {
  RgbaView view;
  view.width = width_;
  view.height = height_;
  view.pixels = Row(row);
  view.placement = placement;
  view.storage = storage;
  return view;
}

RgbaView FrameCanvas::ColourView() const {
  return ViewFrom(spareRows_);
}

RgbaView FrameCanvas::OutputView() const {
  return ViewFrom(0);
}

}  // namespace lumisk_tool
