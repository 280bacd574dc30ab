// How close a blur comes to the lens: regions of an image, and the PSNR on
// display values over one of them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "lens_images.h"

namespace reference::thin_lens {

// A mask of the whole image.
Mask FullMask(uint32_t width, uint32_t height);

// The pixels within radius of the boundary of region, on either side of it.
Mask BandAround(const Mask& region, double radius);

// The pixels whose circle of confusion is at least radius pixels in
// magnitude, in front of the focus plane or behind it.
Mask BlurredBy(const ScalarImage& coc, double radius);

// How many pixels are inside.
std::size_t Count(const Mask& mask);

// A channel's display value: clamped to 0..1 and encoded with gamma 1/2.2, as
// the library's output is.
double DisplayValue(float linear);

// The peak signal-to-noise ratio in dB over the pixels inside mask, on display
// values; infinite for identical images, NaN for an empty mask.
double DisplayPsnr(const RgbImage& a, const RgbImage& b, const Mask& mask);

}  // namespace reference::thin_lens
