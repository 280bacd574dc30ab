// The two transfer functions the tool meets: the sRGB curve of 8- and 16-bit
// input files, and the 1/2.2 gamma that the library's resolve applies.
#pragma once

namespace lumisk_tool {

// The sRGB electro-optical transfer function: stored 0..1 to linear light.
float SrgbToLinear(float encoded);

// |linear|^(1/2.2), as the library encodes its output.
float GammaEncode(float linear);

}  // namespace lumisk_tool
