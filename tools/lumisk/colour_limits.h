// The colours the tool blurs. The scale exponent is set for the whole frame
// by its brightest channel, so one stray pixel of 1e38 would bring it down to
// 0 and the frame to a few flat values, and a NaN or an infinity has no
// fixed-point value at all. Frames holding either are refused, naming the
// first such pixel, rather than blurred into something else.
#pragma once

#include <string>

#include "image.h"

namespace lumisk_tool {

// The largest magnitude a colour channel may have: far above any emitter of
// a scene-referred render, and low enough that at 64 bits the exponent chosen
// for it still gives the rims of every footprint of radius 64 a weight of
// some 2^12 (the tent's, the faintest, 3850).
inline constexpr float kLargestColour = 1e8f;

// Throws BadInput naming path, the first pixel in reading order (x and y
// from the data window's top-left) and its channel unless every red, green
// and blue value, and alpha where the image has it, is finite and at most
// kLargestColour in magnitude: alpha is blurred as one more channel.
void CheckColours(const std::string& path, const RgbaView& image);

}  // namespace lumisk_tool
