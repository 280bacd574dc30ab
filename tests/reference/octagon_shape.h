// The octagon a whole radius n covers, worked out from its definition rather
// than from the library's: the regular octagon inscribed in the circle of
// radius n + 0.5, vertices at 22.5 degrees from the axes, rounded in to pixels.
#pragma once

#include <cstdint>

namespace reference {

// Offset (x, y) from the pixel lies in the octagon of whole radius n.
bool InsideOctagon(int n, int x, int y);

// Its half-width b: no offset beyond b on either axis is inside.
int OctagonHalfWidth(int n);

// How many offsets are inside, counted.
int64_t OctagonPixels(int n);

}  // namespace reference
