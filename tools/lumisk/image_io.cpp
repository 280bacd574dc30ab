#include "image_io.h"

#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>
#include <vector>

#include "colour_encoding.h"
#include "output_file.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// OpenImageIO's messages can run over several lines; the tool reports one.
std::string FirstLine(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "unknown error" : line;
}

struct Pixels {
  OIIO::ImageSpec spec;
  std::vector<float> values;  // spec.nchannels per pixel
  bool fromIntegers = false;
};

Pixels ReadPixels(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) throw BadInput(path + ": no such file");
  // Keep colour channels as stored: by default OpenImageIO multiplies them by
  // an unassociated alpha, which would darken what the tool ignores.
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path, &config);
  if (!input) throw BadInput(path + ": cannot be read as an image: " + FirstLine(OIIO::geterror()));
  Pixels pixels;
  pixels.spec = input->spec();
  if (pixels.spec.depth > 1) throw BadInput(path + ": is a volume, not a 2D image");
  pixels.fromIntegers = !pixels.spec.format.is_floating_point();
  pixels.values.resize(pixels.spec.image_pixels() * pixels.spec.nchannels);
  if (!input->read_image(0, 0, 0, pixels.spec.nchannels, OIIO::TypeDesc::FLOAT,
                         pixels.values.data()))
    throw BadInput(path + ": cannot be read as an image: " + FirstLine(input->geterror()));
  return pixels;
}

const char* FormatName(OutputFormat format) {
  switch (format) {
    case OutputFormat::kPng: return "png";
    case OutputFormat::kTiff: return "tiff";
    case OutputFormat::kJpeg: return "jpeg";
    case OutputFormat::kExr: return "openexr";
  }
  return "";
}

// Integer formats get values clamped to 0..1 and rounded; a NaN becomes 0.
template <typename T>
std::vector<T> Quantise(const std::vector<float>& values) {
  constexpr float kMax = static_cast<float>(std::numeric_limits<T>::max());
  std::vector<T> result(values.size());
  std::transform(values.begin(), values.end(), result.begin(), [](float v) {
    const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return static_cast<T>(std::lround(clamped * kMax));
  });
  return result;
}

}  // namespace

RgbaImage ReadColourImage(const std::string& path) {
  const Pixels pixels = ReadPixels(path);
  const int channels = pixels.spec.nchannels;
  if (channels < 1 || channels > 4)
    throw BadInput(path + ": has " + std::to_string(channels) +
                   " channels; colour must be grey, grey and alpha, RGB or RGBA");
  // One or two channels are grey, with or without alpha; alpha is not used.
  const int colourChannels = channels <= 2 ? 1 : 3;
  RgbaImage image(pixels.spec.width, pixels.spec.height);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    const float* source = &pixels.values[i * channels];
    for (int c = 0; c < 3; ++c) {
      const float stored = source[colourChannels == 1 ? 0 : c];
      image.pixels[i][c] = pixels.fromIntegers ? SrgbToLinear(stored) : stored;
    }
    image.pixels[i][3] = 1.0f;
  }
  return image;
}

ScalarImage ReadScalarImage(const std::string& path) {
  const Pixels pixels = ReadPixels(path);
  ScalarImage image(pixels.spec.width, pixels.spec.height);
  for (size_t i = 0; i < image.values.size(); ++i)
    image.values[i] = pixels.values[i * pixels.spec.nchannels];
  image.fromIntegers = pixels.fromIntegers;
  return image;
}

std::optional<OutputFormat> OutputFormatFor(const std::string& path) {
  std::string extension = std::filesystem::path(path).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".png") return OutputFormat::kPng;
  if (extension == ".tif" || extension == ".tiff") return OutputFormat::kTiff;
  if (extension == ".jpg" || extension == ".jpeg") return OutputFormat::kJpeg;
  if (extension == ".exr") return OutputFormat::kExr;
  return std::nullopt;
}

bool HoldsDisplayValues(OutputFormat format) {
  return format != OutputFormat::kExr;
}

void WriteImage(const std::string& path, const RgbaImage& image) {
  const std::optional<OutputFormat> format = OutputFormatFor(path);
  if (!format) throw BadUsage(path + ": the output must be a " + kOutputExtensions + " file");
  std::vector<float> rgb;
  rgb.reserve(image.pixels.size() * 3);
  for (const Rgba& p : image.pixels) rgb.insert(rgb.end(), p.begin(), p.begin() + 3);

  PendingFile file(path);
  auto output = OIIO::ImageOutput::create(FormatName(*format));
  if (!output) throw BadInput(path + ": cannot be written: " + FirstLine(OIIO::geterror()));
  const OIIO::TypeDesc type = *format == OutputFormat::kTiff  ? OIIO::TypeDesc::UINT16
                              : *format == OutputFormat::kExr ? OIIO::TypeDesc::FLOAT
                                                              : OIIO::TypeDesc::UINT8;
  OIIO::ImageSpec spec(static_cast<int>(image.width), static_cast<int>(image.height), 3, type);
  if (*format == OutputFormat::kJpeg) {
    // A blurred frame is the end of a render: full chroma and little loss,
    // so that small bright highlights keep their colour.
    spec.attribute("Compression", "jpeg:95");
    spec.attribute("jpeg:subsampling", "4:4:4");
  }
  bool written = output->open(file.temporaryPath(), spec);
  if (written) {
    if (type == OIIO::TypeDesc::UINT8)
      written = output->write_image(type, Quantise<uint8_t>(rgb).data());
    else if (type == OIIO::TypeDesc::UINT16)
      written = output->write_image(type, Quantise<uint16_t>(rgb).data());
    else
      written = output->write_image(type, rgb.data());
    written = output->close() && written;
  }
  if (!written) throw BadInput(path + ": cannot be written: " + FirstLine(output->geterror()));
  file.Commit();
}

}  // namespace lumisk_tool
