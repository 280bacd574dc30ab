// One image that shows several images of one size side by side, each under a
// caption, for lumisk demo.
#pragma once

#include <string>
#include <vector>

#include "image.h"

namespace lumisk_tool {

struct Tile {
  std::string caption;  // capital letters and spaces
  const RgbaImage* image;
};

// Rows of tiles, each row centred on the sheet and each tile captioned above;
// every tile must have the size of the first.
RgbaImage ContactSheet(const std::vector<std::vector<Tile>>& rows);

// A linear image encoded as the library encodes its output, so that the
// input and the blurred tiles compare directly.
RgbaImage DisplayColour(const RgbaImage& linear);

// The circle of confusion as colour: black in focus, brightening to orange
// in front of the focus plane (negative) and to blue behind it, full at maxRadius.
RgbaImage DisplayCoc(const ScalarImage& coc, uint32_t maxRadius);

}  // namespace lumisk_tool
