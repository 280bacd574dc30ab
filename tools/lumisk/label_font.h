// Capital letters in a 5 x 7 pixel font, for the contact sheet's captions.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace lumisk_tool {

constexpr uint32_t kGlyphWidth = 5, kGlyphHeight = 7;

// Draws text (capital letters and spaces) with its top-left corner at (x, y),
// each font pixel a scale x scale square, clipped to the image.
void DrawLabel(RgbaImage& image, uint32_t x, uint32_t y, const std::string& text, uint32_t scale,
               const Rgba& colour);

// The width DrawLabel covers: one glyph and one pixel of space per letter.
uint32_t LabelWidth(const std::string& text, uint32_t scale);

}  // namespace lumisk_tool
