#include "colour_encoding.h"

#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>

#include <algorithm>
#include <cmath>

namespace lumisk_tool {

float SrgbToLinear(float encoded) {
  if (encoded <= 0.04045f) return encoded / 12.92f;
  return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float GammaEncode(float linear) {
  return std::pow(std::fabs(linear), 1.0f / 2.2f);
}

bool EncodeSrgb(std::span<float> rgb, uint32_t width, uint32_t height, std::string& error) {
  // OpenImageIO's curve turns a NaN or an infinity into a huge value; clamped
  // beforehand they come out as black and white, as they are stored anyway.
  std::transform(rgb.begin(), rgb.end(), rgb.begin(),
                 [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); });
  const OIIO::ImageSpec spec(static_cast<int>(width), static_cast<int>(height), 3,
                             OIIO::TypeDesc::FLOAT);
  OIIO::ImageBuf pixels(spec, rgb.data());  // wraps rgb: the conversion writes into it
  if (OIIO::ImageBufAlgo::colorconvert(pixels, pixels, "linear", "sRGB", false)) return true;
  error = pixels.geterror();
  return false;
}

}  // namespace lumisk_tool
