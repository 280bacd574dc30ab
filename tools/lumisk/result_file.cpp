/*
 * Writes a frame in the form its file format calls for. Formats that do not hold display values
 * get the caller's pixels unchanged; the others get a private copy, made straight and sRGB-encoded
 * as needed.
 */
#include "result_file.h"

#include <algorithm>
#include <vector>

#include "alpha_association.h"
#include "colour_encoding.h"
#include "image_io.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// Works on a packed copy of three floats per pixel and puts the results back, so alpha keeps its
// value.
void EncodeAsSrgb(const std::string& path, RgbaImage& image) {
  std::vector<float> rgb = Packed(image, 3);
  std::string error;
  if (!EncodeSrgb(rgb, image.width, image.height, error))
    throw BadInput(path + ": cannot encode the colours as sRGB: " + error);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    for (int c = 0; c < 3; ++c) image.pixels[i][c] = rgb[3 * i + c];
}

}  // namespace

void WriteResult(const std::string& path, const RgbaView& image, ORBIQ::LUMISK_ENCODING encoding,
                 ExrCompression exrCompression) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  // A path with no recognised format takes this way too, leaving WriteImage to deal with it.
  if (!format || !HoldsDisplayValues(*format)) return WriteImage(path, image, exrCompression);
  // PNG and TIFF hold straight alpha; JPEG, without alpha, the colour over
  // black, which is the premultiplied colour itself.
  RgbaImage shown(image.width, image.height);
  std::copy(image.pixels, image.pixels + image.size(), shown.pixels.begin());
  shown.placement = image.placement;
  shown.storage = image.storage;
  // Straightening comes before the sRGB step because that curve is not linear: encoding
  // premultiplied colours first would shift them wherever alpha is partial.
  if (image.storage.alpha && HoldsAlpha(*format)) MakeStraight(shown, encoding);
  if (encoding == ORBIQ::LUMISK_ENCODING_LINEAR) EncodeAsSrgb(path, shown);
  WriteImage(path, shown);
}

}  // namespace lumisk_tool
