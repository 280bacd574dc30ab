// The bounds on a frame's sums, from which a caller chooses the fixed-point
// scale 2^e. Each footprint answers for one pixel (its bounds in Footprint);
// these add them up over the pixels near an element. Too large an e overflows
// the sums at bright, sharp pixels, too small an e rounds the widest
// footprints to nothing.
#pragma once

#include <stdint.h>

#include "footprint.h"
#include "lumisk.h"

namespace ORBIQ {

// What bounds the sums of one frame.
struct SumBounds {
  LUMISK_FOOTPRINT footprint = LUMISK_FOOTPRINT_TENT;
  LUMISK_PRECISION precision = LUMISK_PRECISION_64;
  Radii radii;             // the whole radii the frame's pixels are spread with
  uint32_t maxRadius = 0;  // the radius the grids are padded for
  double brightest = 1.0;  // the largest magnitude of a colour channel, at least 1 for the weight
  LUMISK_FIELDS fields = LUMISK_FIELDS_SINGLE;
  // For a footprint that takes blades: the frame's polygon.
  PolygonShape polygon = DefaultPolygon();
};

// The largest magnitude any element's sum reaches when every pixel within the
// largest of the radii from it has channels of magnitude at most brightest
// and whichever of the radii adds most to that element. In near and far
// fields each field's sums are bounded as one field's (near boxes and blocks
// add less than one field's), and the far field's fill, a box of maxRadius
// around every far pixel, has its own bound.
double WorstCaseSum(const SumBounds& bounds, int32_t scaleExponent);

// The largest fixed-point value a pixel of the frame is spread with, the
// fill's included.
double LargestValue(const SumBounds& bounds, int32_t scaleExponent);

// True when neither the sums nor any pixel's value can leave what the
// precision holds at this exponent, the kernels' single-precision rounding
// included.
bool CannotOverflow(const SumBounds& bounds, int32_t scaleExponent);

// log2 of LargestSum over WorstCaseSum: how many bits the sums keep spare.
double HeadroomBits(const SumBounds& bounds, int32_t scaleExponent);

struct ScaleChoice {
  int32_t exponent = 0;
  bool cannotOverflow = false;  // false only when not even exponent 0 is safe
};

// The largest exponent, 0 up to the precision's largest, that CannotOverflow:
// the finest precision that is safe for this frame; 0 when none is.
ScaleChoice ChooseScaleExponent(const SumBounds& bounds);

// The fixed-point weight a pixel of radius maxRadius adds at the rim of its
// footprint: where the widest footprints round to nothing.
double FaintestWeight(const SumBounds& bounds, int32_t scaleExponent);

}  // namespace ORBIQ
