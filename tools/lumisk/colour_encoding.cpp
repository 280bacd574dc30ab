#include "colour_encoding.h"

#include <cmath>

#include "image_module_loader.h"

namespace lumisk_tool {

float SrgbToLinear(float encoded) {
  if (encoded <= 0.04045f) return encoded / 12.92f;
  return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float GammaEncode(float linear) {
  return std::pow(std::fabs(linear), 1.0f / 2.2f);
}

bool EncodeSrgb(std::span<float> rgb, uint32_t width, uint32_t height, std::string& error) {
  // The conversion is OpenImageIO's, so it lives in the image module.
  const ImageModule* module = FindImageModule(error);
  return module && module->encodeSrgb(rgb.data(), width, height, error);
}

}  // namespace lumisk_tool
