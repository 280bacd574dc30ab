#include "colour_encoding.h"

#include <cmath>

namespace lumisk_tool {

float SrgbToLinear(float encoded) {
  if (encoded <= 0.04045f) return encoded / 12.92f;
  return std::pow((encoded + 0.055f) / 1.055f, 2.4f);
}

float GammaEncode(float linear) {
  return std::pow(std::fabs(linear), 1.0f / 2.2f);
}

}  // namespace lumisk_tool
