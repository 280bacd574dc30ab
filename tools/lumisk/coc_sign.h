// What the sign of a circle-of-confusion image says: whether it tells the
// near field from the far one, and how much of the frame lies in front of the
// focus plane.
#pragma once

#include "image.h"

namespace lumisk_tool {

// True when some value is negative: the image tells what lies in front of the
// focus plane, so the tool blurs it in near and far fields by default.
bool IsSigned(const ScalarImage& coc);

// The fraction of the pixels in the near field: a coc of -1 or less.
double NearFieldShare(const ScalarImage& coc);

}  // namespace lumisk_tool
