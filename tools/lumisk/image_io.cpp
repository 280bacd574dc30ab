/*
 * Turns image files into linear, premultiplied colour or single-channel images, and writes colour
 * back out. Reading goes through targets that point straight into the result's pixels, so the
 * image is sized first, filled by one Read and only then converted in place. Writing picks the
 * format from the extension, gets the module if the format needs it, fills a pending file and
 * commits it last.
 */
#include "image_io.h"

#include <algorithm>
#include <filesystem>
#include <vector>

#include "alpha_association.h"
#include "exr_file.h"
#include "image_file.h"
#include "image_module_loader.h"
#include "output_file.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// Half only when every chosen channel is half: a single float channel makes the whole colour
// float.
PixelType TypeOfColour(const ImageFile& file, const ColourChannels& channels) {
  for (size_t c : channels.indices())
    if (file.types().at(c) != PixelType::kHalf || file.fromIntegers()) return PixelType::kFloat;
  return PixelType::kHalf;
}

}  // namespace

std::vector<ChannelTarget> ColourTargets(const ColourChannels& channels, Rgba* pixels,
                                         uint32_t width) {
  std::vector<ChannelTarget> targets;
  // Strides count floats: at width 10 a row is 40, so the red of x 2, y 1 lies 48 floats in. This
  // relies on Rgba being four adjacent floats.
  const size_t rowStride = size_t{width} * 4;
  for (size_t c = 0; c < 3; ++c)
    targets.push_back({channels.rgb[c], 0.0f, &pixels[0][c], 4, rowStride});
  targets.push_back({channels.alpha, 1.0f, &pixels[0][3], 4, rowStride});
  return targets;
}

ColourStorage StorageOf(const ImageFile& file, const ColourChannels& channels) {
  return {channels.layer, channels.alpha.has_value(), TypeOfColour(file, channels),
          file.attributes()};
}

void MakeLinearPremultiplied(const ImageFile& file, const ColourChannels& channels, Rgba* pixels,
                             size_t count) {
  const StoredColour how{file.fromIntegers(), file.straightAlpha()};
  if (!how.fromIntegers && !how.straightAlpha) return;  // float files hold it as it is
  // Alpha is read but never written, so all three colour channels use the same stored value. Run
  // this once per read: a second pass would convert converted values again.
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c)
      pixels[i][c] = channels.alpha ? LinearPremultiplied(pixels[i][c], pixels[i][3], how)
                                    : Linear(pixels[i][c], how);
}

RgbaImage ColourOf(ImageFile& file, const ColourChannels& channels) {
  RgbaImage image(file.width(), file.height());
  image.placement = file.placement();
  image.storage = StorageOf(file, channels);
  file.Read(ColourTargets(channels, image.pixels.data(), image.width));
  MakeLinearPremultiplied(file, channels, image.pixels.data(), image.pixels.size());
  return image;
}

ScalarImage ScalarOf(ImageFile& file, size_t channel) {
  ScalarImage image(file.width(), file.height());
  image.placement = file.placement();
  image.fromIntegers = file.fromIntegers();
  file.Read({ScalarTarget(channel, image)});
  return image;
}

// The target points into image.values, so the image must stay alive and keep its size until Read
// returns.
ChannelTarget ScalarTarget(size_t channel, ScalarImage& image) {
  return {channel, 0.0f, image.values.data(), 1, image.width};
}

RgbaImage ReadColourImage(const std::string& path, const std::optional<std::string>& layer) {
  ImageFile file(path);
  return ColourOf(file, ChooseColourChannels(path, file.channels(), layer));
}

ScalarImage ReadScalarImage(const std::string& path, const ChannelChoice& channel) {
  ImageFile file(path);
  if (file.channels().empty()) throw BadInput(path + ": has no channels");
  return ScalarOf(file, ChooseChannel(path, file.channels(), channel));
}

std::optional<OutputFormat> OutputFormatFor(const std::string& path) {
  // "shot.v2.EXR" yields ".EXR", matched as ".exr"; a name without an extension yields an empty
  // string, which matches no entry.
  std::string extension = std::filesystem::path(path).extension().string();
  // The lambda takes unsigned char because std::tolower must not be given the negative values a
  // plain char can hold for bytes beyond ASCII.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& known : kOutputFormats)
    if (extension == known.extension) return known.format;
  return std::nullopt;
}

std::string OutputExtensions() {
  std::string text;
  const size_t count = std::size(kOutputFormats);
  // The first entry is tested before the last, so a table of one would get no separator.
  for (size_t i = 0; i < count; ++i)
    text += std::string(i == 0 ? "" : i + 1 == count ? " or " : ", ") + kOutputFormats[i].extension;
  return text;
}

void CheckOutputName(const std::string& option, const std::string& path) {
  if (!OutputFormatFor(path))
    throw BadUsage(option + " " + path + ": the output must be a " + OutputExtensions() + " file");
}

bool HoldsDisplayValues(OutputFormat format) {
  return format != OutputFormat::kExr;
}

bool HoldsAlpha(OutputFormat format) {
  return format != OutputFormat::kJpeg;
}

void WriteImage(const std::string& path, const RgbaView& image, ExrCompression exrCompression) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  if (!format) throw BadUsage(path + ": the output must be a " + OutputExtensions() + " file");
  // Before the temporary file exists, so that a missing module leaves nothing.
  const ImageModule* module = *format == OutputFormat::kExr ? nullptr : &LoadImageModule(path);
  PendingFile file(path);
  if (*format == OutputFormat::kExr) {
    WriteExr(file.descriptor(), path, image, exrCompression);
  } else {
    // Four channels only when both the image and the format have alpha, so an image with alpha
    // saved as JPEG is packed as three.
    const int channels = image.storage.alpha && HoldsAlpha(*format) ? 4 : 3;
    const std::vector<float> values = Packed(image, channels);
    std::string message;
    if (!module->write(file.descriptor(), path, *format, image.width, image.height, channels,
                       values.data(), message))
      throw BadInput(path + ": cannot be written: " + message);
  }
  // Comes last because a failed write throws before it, leaving the file uncommitted.
  file.Commit();
}

}  // namespace lumisk_tool
