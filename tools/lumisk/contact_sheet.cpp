/*
 * Arranges captioned tiles in centred rows on a grey sheet, and makes viewable colours from linear
 * images and circles of confusion. ContactSheet takes its cell size from the first tile and its
 * width from the longest row, then draws each caption above its image. The two display functions
 * return new images and leave their input unchanged.
 */
#include "contact_sheet.h"

#include <algorithm>
#include <cmath>

#include "colour_encoding.h"
#include "label_font.h"

namespace lumisk_tool {
namespace {

constexpr uint32_t kGap = 16;
constexpr uint32_t kCaptionScale = 2;
constexpr uint32_t kCaptionHeight = kGlyphHeight * kCaptionScale + 10;
constexpr Rgba kBackground = {0.12f, 0.12f, 0.12f, 1.0f};
constexpr Rgba kCaptionColour = {0.9f, 0.9f, 0.9f, 1.0f};

// Copies row by row, so the tile must fit inside the sheet at that position.
void Paste(RgbaImage& sheet, const RgbaImage& tile, uint32_t left, uint32_t top) {
  for (uint32_t y = 0; y < tile.height; ++y)
    std::copy_n(&tile.At(0, y), tile.width, &sheet.At(left, top + y));
}

}  // namespace

RgbaImage ContactSheet(const std::vector<std::vector<Tile>>& rows) {
  // Needs at least one tile in the first row, and the other tiles to be of the same size, since
  // the layout uses these measures throughout.
  const uint32_t tileWidth = rows.front().front().image->width;
  const uint32_t tileHeight = rows.front().front().image->height;
  size_t widest = 0;
  for (const auto& row : rows) widest = std::max(widest, row.size());
  const uint32_t columns = static_cast<uint32_t>(widest);
  const uint32_t rowHeight = kCaptionHeight + tileHeight;
  // One gap more than there are columns, for the outer edge: three tiles 100 wide take 3 * 116 +
  // 16 = 364 pixels.
  RgbaImage sheet(columns * (tileWidth + kGap) + kGap,
                  static_cast<uint32_t>(rows.size()) * (rowHeight + kGap) + kGap);
  std::fill(sheet.pixels.begin(), sheet.pixels.end(), kBackground);
  for (size_t r = 0; r < rows.size(); ++r) {
    const uint32_t count = static_cast<uint32_t>(rows[r].size());
    // Half the width of the missing tiles: two tiles 100 wide in a sheet of three columns shift by
    // 116 / 2 = 58.
    const uint32_t indent = (columns - count) * (tileWidth + kGap) / 2;
    const uint32_t top = kGap + static_cast<uint32_t>(r) * (rowHeight + kGap);
    for (uint32_t c = 0; c < count; ++c) {
      const Tile& tile = rows[r][c];
      const uint32_t left = kGap + indent + c * (tileWidth + kGap);
      // Centring relies on the caption being no wider than the tile, as tileWidth is unsigned.
      const uint32_t captionLeft = left + (tileWidth - LabelWidth(tile.caption, kCaptionScale)) / 2;
      DrawLabel(sheet, captionLeft, top + 3, tile.caption, kCaptionScale, kCaptionColour);
      Paste(sheet, *tile.image, left, top + kCaptionHeight);
    }
  }
  return sheet;
}

RgbaImage DisplayColour(const RgbaImage& linear) {
  RgbaImage display(linear.width, linear.height);
  std::transform(linear.pixels.begin(), linear.pixels.end(), display.pixels.begin(),
                 [](const Rgba& p) {
                   // Alpha is set to 1 whatever the input holds, so the tile is opaque.
                   return Rgba{GammaEncode(p[0]), GammaEncode(p[1]), GammaEncode(p[2]), 1.0f};
                 });
  return display;
}

RgbaImage DisplayCoc(const ScalarImage& coc, uint32_t maxRadius) {
  constexpr Rgba kNear = {1.0f, 0.55f, 0.1f, 1.0f}, kFar = {0.25f, 0.55f, 1.0f, 1.0f};
  RgbaImage display(coc.width, coc.height);
  std::transform(coc.values.begin(), coc.values.end(), display.pixels.begin(), [&](float value) {
    // The lower bound of 1 keeps a radius of 0 from dividing by zero. With maxRadius 8, a value of
    // -4 gives 0.5 and so half the near hue; values beyond the radius stay at full brightness.
    const float amount = std::min(1.0f, std::fabs(value) / std::max(1u, maxRadius));
    // Zero takes the far hue but scales it to black, so pixels in focus are dark.
    const Rgba& hue = value < 0.0f ? kNear : kFar;
    return Rgba{hue[0] * amount, hue[1] * amount, hue[2] * amount, 1.0f};
  });
  return display;
}

}  // namespace lumisk_tool
