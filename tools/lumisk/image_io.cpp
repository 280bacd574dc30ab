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

PixelType TypeOfColour(const ImageFile& file, const ColourChannels& channels) {
  for (size_t c : channels.indices())
    if (file.types().at(c) != PixelType::kHalf || file.fromIntegers()) return PixelType::kFloat;
  return PixelType::kHalf;
}

}  // namespace

RgbaImage ColourOf(ImageFile& file, const ColourChannels& channels) {
  file.Load(channels.indices());
  RgbaImage image(file.width(), file.height());
  image.placement = file.placement();
  image.storage = {channels.layer, channels.alpha.has_value(), TypeOfColour(file, channels),
                   file.attributes()};
  const StoredColour how{file.fromIntegers(), file.straightAlpha()};
  const std::vector<float>* alpha = channels.alpha ? &file.Plane(*channels.alpha) : nullptr;
  for (int c = 0; c < 3; ++c) {
    const std::vector<float>& plane = file.Plane(channels.rgb[c]);
    for (size_t i = 0; i < image.pixels.size(); ++i)
      image.pixels[i][c] =
          alpha ? LinearPremultiplied(plane[i], (*alpha)[i], how) : Linear(plane[i], how);
  }
  for (size_t i = 0; i < image.pixels.size(); ++i) image.pixels[i][3] = alpha ? (*alpha)[i] : 1.0f;
  return image;
}

ScalarImage ScalarOf(ImageFile& file, size_t channel) {
  ScalarImage image(file.width(), file.height());
  image.placement = file.placement();
  image.values = file.Plane(channel);
  image.fromIntegers = file.fromIntegers();
  return image;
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
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto& known : kOutputFormats)
    if (extension == known.extension) return known.format;
  return std::nullopt;
}

std::string OutputExtensions() {
  std::string text;
  const size_t count = std::size(kOutputFormats);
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

void WriteImage(const std::string& path, const RgbaImage& image, ExrCompression exrCompression) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  if (!format) throw BadUsage(path + ": the output must be a " + OutputExtensions() + " file");
  // Before the temporary file exists, so that a missing module leaves nothing.
  const ImageModule* module = *format == OutputFormat::kExr ? nullptr : &LoadImageModule(path);
  PendingFile file(path);
  if (*format == OutputFormat::kExr) {
    WriteExr(file.descriptor(), path, image, exrCompression);
  } else {
    const int channels = image.storage.alpha && HoldsAlpha(*format) ? 4 : 3;
    const std::vector<float> values = Packed(image, channels);
    std::string message;
    if (!module->write(file.descriptor(), path, *format, image.width, image.height, channels,
                       values.data(), message))
      throw BadInput(path + ": cannot be written: " + message);
  }
  file.Commit();
}

}  // namespace lumisk_tool
