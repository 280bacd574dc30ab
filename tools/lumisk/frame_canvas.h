// A frame's colour and its blur in one block of rows. An output takes as much
// memory as its colour, and the colour's rows are spent once the rows they
// reach are blurred; so the colour is read in below spare rows and the blur
// goes to the block's first rows, over the colour as it is spent
// (row_bands.h). With as many spare rows as the colour has, the two lie apart.
#pragma once

#include <cstdint>
#include <memory>

#include "image.h"

namespace lumisk_tool {

class FrameCanvas {
 public:
  FrameCanvas() = default;
  // Room for a width x height colour below spareRows rows, none of it
  // written yet: the reader and the engine write every value they read.
  FrameCanvas(uint32_t width, uint32_t height, uint32_t spareRows);

  uint32_t width() const { return width_; }
  uint32_t height() const { return height_; }
  uint32_t spareRows() const { return spareRows_; }

  // Row `row` of the block, 0 to spareRows + height - 1.
  Rgba* Row(uint32_t row) { return rows_.get() + size_t{row} * width_; }
  const Rgba* Row(uint32_t row) const { return rows_.get() + size_t{row} * width_; }
  // The colour's top row, and the output's.
  Rgba* Colour() { return Row(spareRows_); }
  Rgba* Output() { return Row(0); }

  // The colour, and the blur once it is written, with the placement and the
  // storage below.
  RgbaView ColourView() const;
  RgbaView OutputView() const;

  Placement placement;
  ColourStorage storage;

 private:
  RgbaView ViewFrom(uint32_t row) const;

  uint32_t width_ = 0;
  uint32_t height_ = 0;
  uint32_t spareRows_ = 0;
  std::unique_ptr<Rgba[]> rows_;
};

}  // namespace lumisk_tool
