/*
 * Turns image files into linear colour or a single channel, and writes colour back out. Both
 * readers start from ReadPixels, which gives them interleaved floats whichever library decoded the
 * file, and then pick out the channels they need. WriteImage goes by the file name alone, and its
 * last step, Commit, puts the finished output in place.
 */
#include "image_io.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "colour_encoding.h"
#include "exr_file.h"
#include "file_kind.h"
#include "image_module_loader.h"
#include "output_file.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// EXR files OpenEXR reads directly; everything else, and the few EXR files
// it leaves to the general reader, through the image module.
ModulePixels ReadPixels(const std::string& path) {
  // Comes before any reader, so that a path it refuses is never handed to a decoder.
  CheckInputFile(path);
  if (IsExrFile(path))
    if (std::optional<ExrPixels> exr = ReadExr(path)) {
      // depth stays 1 and fromIntegers stays false, so ReadColourImage takes these values as
      // linear light.
      ModulePixels pixels;
      pixels.width = exr->width;
      pixels.height = exr->height;
      // Has to be read before channelNames is moved from below.
      pixels.channels = static_cast<int>(exr->channelNames.size());
      pixels.values = std::move(exr->values);
      pixels.channelNames = std::move(exr->channelNames);
      pixels.placement = exr->placement;
      return pixels;
    }
  ModulePixels pixels;
  std::string message;
  if (!LoadImageModule(path).read(path, pixels, message))
    throw BadInput(path + ": cannot be read as an image: " + message);
  if (pixels.depth > 1) throw BadInput(path + ": is a volume, not a 2D image");
  return pixels;
}

}  // namespace

RgbaImage ReadColourImage(const std::string& path) {
  const ModulePixels pixels = ReadPixels(path);
  const int channels = pixels.channels;
  if (channels < 1 || channels > 4)
    throw BadInput(path + ": has " + std::to_string(channels) +
                   " channels; colour must be grey, grey and alpha, RGB or RGBA");
  // One or two channels are grey, with or without alpha; alpha is not used.
  const int colourChannels = channels <= 2 ? 1 : 3;
  RgbaImage image(pixels.width, pixels.height);
  image.placement = pixels.placement;
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    // Pixel 5 starts at float 20 in an RGBA file and at float 10 in one with grey and alpha.
    const float* source = &pixels.values[i * channels];
    for (int c = 0; c < 3; ++c) {
      // Grey is repeated into red, green and blue.
      const float stored = source[colourChannels == 1 ? 0 : c];
      image.pixels[i][c] = pixels.fromIntegers ? SrgbToLinear(stored) : stored;
    }
    image.pixels[i][3] = 1.0f;
  }
  return image;
}

// Applies no sRGB decoding even to integers: the values are data, not colour.
ScalarImage ReadScalarImage(const std::string& path, const ChannelChoice& channel) {
  const ModulePixels pixels = ReadPixels(path);
  if (pixels.channels < 1) throw BadInput(path + ": has no channels");
  const size_t chosen = ChooseChannel(path, pixels.channelNames, channel);
  ScalarImage image(pixels.width, pixels.height);
  image.placement = pixels.placement;
  // With three channels and chosen = 2, pixel 10 is float 32.
  for (size_t i = 0; i < image.values.size(); ++i)
    image.values[i] = pixels.values[i * pixels.channels + chosen];
  image.fromIntegers = pixels.fromIntegers;
  return image;
}

std::optional<OutputFormat> OutputFormatFor(const std::string& path) {
  // Only the last extension counts, dot included. A name that is nothing but ".png" has none and
  // is refused.
  std::string extension = std::filesystem::path(path).extension().string();
  // Through unsigned char, since std::tolower is undefined for negative values, which bytes beyond
  // ASCII can be.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return OutputFormat::kPng;
  if (extension == ".tif" || extension == ".tiff") return OutputFormat::kTiff;
  if (extension == ".jpg" || extension == ".jpeg") return OutputFormat::kJpeg;
  if (extension == ".exr") return OutputFormat::kExr;
  return std::nullopt;
}

// Looks at the name alone, so it can run before any file is touched.
void CheckOutputName(const std::string& option, const std::string& path) {
  if (!OutputFormatFor(path))
    throw BadUsage(option + " " + path + ": the output must be a " + kOutputExtensions + " file");
}

bool HoldsDisplayValues(OutputFormat format) {
  return format != OutputFormat::kExr;
}

void WriteImage(const std::string& path, const RgbaImage& image, ExrCompression exrCompression) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  // Checked here too, as the format is needed and a caller may not have used CheckOutputName.
  if (!format) throw BadUsage(path + ": the output must be a " + kOutputExtensions + " file");
  // Before the temporary file exists, so that a missing module leaves nothing.
  const ImageModule* module = *format == OutputFormat::kExr ? nullptr : &LoadImageModule(path);
  PendingFile file(path);
  if (*format == OutputFormat::kExr) {
    WriteExr(file.descriptor(), path, image, exrCompression);
  } else {
    // The module gets size and colours but no placement, so these formats lose the position of the
    // data window.
    const std::vector<float> rgb = PackedRgb(image);
    std::string message;
    if (!module->write(file.descriptor(), path, *format, image.width, image.height, rgb.data(),
                       message))
      throw BadInput(path + ": cannot be written: " + message);
  }
  // Skipped when a write above throws, so an incomplete file never takes the output's name.
  file.Commit();
}

}  // namespace lumisk_tool
