/*
 * Chooses the values a file gets: a linear frame bound for a display format is sRGB-encoded in a
 * copy, and any other frame goes to WriteImage as it is.
 */
#include "result_file.h"

#include <vector>

#include "colour_encoding.h"
#include "image_io.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

RgbaImage SrgbEncoded(const std::string& path, const RgbaImage& linear) {
  std::vector<float> rgb = PackedRgb(linear);
  std::string error;
  if (!EncodeSrgb(rgb, linear.width, linear.height, error))
    throw BadInput(path + ": cannot encode the colours as sRGB: " + error);
  RgbaImage encoded(linear.width, linear.height);
  // EncodeSrgb worked in place on three floats per pixel, so pixel 2 takes rgb[6] to rgb[8]; alpha
  // becomes 1 whatever the frame held.
  for (size_t i = 0; i < encoded.pixels.size(); ++i)
    encoded.pixels[i] = {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2], 1.0f};
  return encoded;
}

}  // namespace

void WriteResult(const std::string& path, const RgbaImage& image, ORBIQ::LUMISK_ENCODING encoding,
                 ExrCompression exrCompression) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  // A path without a recognised format counts as not display, so WriteImage gets the frame
  // unconverted.
  const bool display = format && HoldsDisplayValues(*format);
  if (encoding == ORBIQ::LUMISK_ENCODING_LINEAR && display)
    WriteImage(path, SrgbEncoded(path, image));
  else
    WriteImage(path, image, exrCompression);
}

}  // namespace lumisk_tool
