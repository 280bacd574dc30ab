// The transfer functions the tool meets: the sRGB curve, both ways (8- and
// 16-bit input files are decoded from it to linear light, linear results are
// encoded with it for the files that hold display values), and the 1/2.2
// gamma of the library's gamma encoding.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace lumisk_tool {

// The sRGB electro-optical transfer function: stored 0..1 to linear light.
float SrgbToLinear(float encoded);

// |linear|^(1/2.2), as the library's gamma encoding writes its output.
float GammaEncode(float linear);

// Encodes width x height pixels of red, green and blue in linear light with
// the sRGB curve, in place, through OpenImageIO's colour conversion in the
// image module (image_module.h). Each value is clamped to 0..1 first, a NaN
// to 0, as a display file stores it. False with one line in error when the
// module cannot be loaded or the conversion is refused.
bool EncodeSrgb(std::span<float> rgb, uint32_t width, uint32_t height, std::string& error);

}  // namespace lumisk_tool
