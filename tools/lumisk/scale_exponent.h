// Choosing the fixed-point scale 2^e of the library's integer accumulation:
// the library's bounds on a frame's sums (sum_bounds.h), filled in from the
// frame's own colours and radii.
#pragma once

#include "image.h"
#include "sum_bounds.h"

namespace lumisk_tool {

using ORBIQ::CannotOverflow;
using ORBIQ::ChooseScaleExponent;
using ORBIQ::FaintestWeight;
using ORBIQ::HeadroomBits;
using ORBIQ::LargestValue;
using ORBIQ::ScaleChoice;
using ORBIQ::SumBounds;
using ORBIQ::WorstCaseSum;

// The largest finite magnitude of a red, green or blue channel, at least 1 so
// that the weight channel, always 1, is covered too.
double BrightestChannel(const RgbaImage& image);

}  // namespace lumisk_tool
