/*
 * Brings stored colour into linear light, premultiplied where asked, and divides alpha out again
 * for files with straight alpha.
 */
#include "alpha_association.h"

#include "colour_encoding.h"

namespace lumisk_tool {

float Linear(float stored, StoredColour how) {
  return how.fromIntegers ? SrgbToLinear(stored) : stored;
}

float LinearPremultiplied(float stored, float alpha, StoredColour how) {
  if (how.straightAlpha) return Linear(stored, how) * alpha;
  if (!how.fromIntegers) return stored;
  return alpha > 0.0f ? SrgbToLinear(stored / alpha) * alpha : 0.0f;
}

void MakeStraight(RgbaImage& image, ORBIQ::LUMISK_ENCODING encoding) {
  for (Rgba& pixel : image.pixels) {
    const float alpha = pixel[3];
    // For gamma, (c * a)^(1/2.2) divided by a^(1/2.2) leaves c^(1/2.2), the straight colour
    // encoded.
    const float divisor = encoding == ORBIQ::LUMISK_ENCODING_GAMMA ? GammaEncode(alpha) : alpha;
    for (int c = 0; c < 3; ++c) pixel[c] = alpha > 0.0f ? pixel[c] / divisor : 0.0f;
  }
}

}  // namespace lumisk_tool
