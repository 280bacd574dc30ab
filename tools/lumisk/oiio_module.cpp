// The image module (image_module.h): reading, writing and the sRGB encoding
// through OpenImageIO, for every format the tool does not handle itself.
#include <OpenImageIO/filesystem.h>
#include <OpenImageIO/imagebuf.h>
#include <OpenImageIO/imagebufalgo.h>
#include <OpenImageIO/imageio.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "file_writes.h"
#include "first_line.h"
#include "image_module.h"

namespace lumisk_tool {
namespace {

// OpenImageIO's writers put their bytes through this into the tool's own
// file. Each write is reported whole whatever the file did, since libjpeg
// ends the process on a short one; the first refusal is kept for Write.
class DescriptorOutput final : public OIIO::Filesystem::IOProxy {
 public:
  DescriptorOutput(int fd, const std::string& path) : IOProxy(path, Write), writes_(fd) {}

  const char* proxytype() const override { return "lumisk"; }
  size_t write(const void* buf, size_t size) override {
    writes_.WriteAt(buf, size, static_cast<uint64_t>(m_pos));
    m_pos += static_cast<int64_t>(size);
    return size;
  }
  size_t pwrite(const void* buf, size_t size, int64_t offset) override {
    writes_.WriteAt(buf, size, static_cast<uint64_t>(offset));
    return size;
  }
  size_t read(void* buf, size_t size) override {
    const size_t got = writes_.ReadAt(buf, size, static_cast<uint64_t>(m_pos));
    m_pos += static_cast<int64_t>(got);
    return got;
  }
  size_t pread(void* buf, size_t size, int64_t offset) override {
    return writes_.ReadAt(buf, size, static_cast<uint64_t>(offset));
  }
  size_t size() const override { return static_cast<size_t>(writes_.end()); }

  int failure() const { return writes_.failure(); }

 private:
  FileWrites writes_;
};

PixelType TypeOf(OIIO::TypeDesc format) {
  return format == OIIO::TypeDesc::HALF ? PixelType::kHalf : PixelType::kFloat;
}

bool Read(const std::string& path, ModulePixels& pixels, std::string& error) {
  // Keep colour channels as stored: by default OpenImageIO multiplies them by
  // an unassociated alpha in their encoded values, where the tool does it in
  // linear light.
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  auto input = OIIO::ImageInput::open(path, &config);
  if (!input) {
    error = FirstLine(OIIO::geterror());
    return false;
  }
  const OIIO::ImageSpec& spec = input->spec();
  pixels.width = static_cast<uint32_t>(spec.width);
  pixels.height = static_cast<uint32_t>(spec.height);
  pixels.depth = spec.depth;
  pixels.channels = spec.nchannels;
  pixels.channelNames = spec.channelnames;
  pixels.placement = {spec.x, spec.y,
                      PixelBox{spec.full_x, spec.full_y, spec.full_x + spec.full_width - 1,
                               spec.full_y + spec.full_height - 1}};
  pixels.fromIntegers = !spec.format.is_floating_point();
  pixels.straightAlpha = spec.get_int_attribute("oiio:UnassociatedAlpha", 0) != 0;
  for (int c = 0; c < spec.nchannels; ++c)
    pixels.channelTypes.push_back(TypeOf(spec.channelformat(c)));
  if (pixels.depth > 1) return true;  // the caller refuses volumes by name
  pixels.values.resize(spec.image_pixels() * spec.nchannels);
  if (input->read_image(0, 0, 0, spec.nchannels, OIIO::TypeDesc::FLOAT, pixels.values.data()))
    return true;
  error = FirstLine(input->geterror());
  return false;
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
std::vector<T> Quantise(const float* values, size_t count) {
  constexpr float kMax = static_cast<float>(std::numeric_limits<T>::max());
  std::vector<T> result(count);
  std::transform(values, values + count, result.begin(), [](float v) {
    const float clamped = std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f);
    return static_cast<T>(std::lround(clamped * kMax));
  });
  return result;
}

bool Write(int fd, const std::string& path, OutputFormat format, uint32_t width, uint32_t height,
           int channels, const float* values, std::string& error) {
  auto output = OIIO::ImageOutput::create(FormatName(format));
  if (!output) {
    error = FirstLine(OIIO::geterror());
    return false;
  }
  const OIIO::TypeDesc type = format == OutputFormat::kTiff  ? OIIO::TypeDesc::UINT16
                              : format == OutputFormat::kExr ? OIIO::TypeDesc::FLOAT
                                                             : OIIO::TypeDesc::UINT8;
  OIIO::ImageSpec spec(static_cast<int>(width), static_cast<int>(height), channels, type);
  // The alpha given is straight, as PNG stores it and the TIFF is told:
  // without this, OpenImageIO would divide the colour by it once more.
  if (channels == 4) spec.attribute("oiio:UnassociatedAlpha", 1);
  if (format == OutputFormat::kJpeg) {
    // A blurred frame is the end of a render: full chroma and little loss,
    // so that small bright highlights keep their colour.
    spec.attribute("Compression", "jpeg:95");
    spec.attribute("jpeg:subsampling", "4:4:4");
  }
  DescriptorOutput file(fd, path);
  OIIO::Filesystem::IOProxy* proxy = &file;
  spec.attribute("oiio:ioproxy", OIIO::TypeDesc::PTR, &proxy);
  const size_t count = size_t{width} * height * static_cast<size_t>(channels);
  bool written = output->open(path, spec);
  if (written) {
    if (type == OIIO::TypeDesc::UINT8)
      written = output->write_image(type, Quantise<uint8_t>(values, count).data());
    else if (type == OIIO::TypeDesc::UINT16)
      written = output->write_image(type, Quantise<uint16_t>(values, count).data());
    else
      written = output->write_image(type, values);
    // A writer may note an error that its result does not tell. The close
    // counts by its result alone: OpenImageIO 2.4's TIFF writer notes a
    // failed Exif directory on closing every file, whole ones included.
    written = written && !output->has_error();
    written = output->close() && written;
  }
  if (file.failure())
    error = std::strerror(file.failure());
  else if (!written)
    error = FirstLine(output->geterror());
  return written && !file.failure();
}

bool EncodeSrgb(float* rgb, uint32_t width, uint32_t height, std::string& error) {
  // OpenImageIO's curve turns a NaN or an infinity into a huge value; clamped
  // beforehand they come out as black and white, as they are stored anyway.
  const size_t count = size_t{width} * height * 3;
  std::transform(rgb, rgb + count, rgb,
                 [](float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); });
  const OIIO::ImageSpec spec(static_cast<int>(width), static_cast<int>(height), 3,
                             OIIO::TypeDesc::FLOAT);
  OIIO::ImageBuf pixels(spec, rgb);  // wraps rgb: the conversion writes into it
  if (OIIO::ImageBufAlgo::colorconvert(pixels, pixels, "linear", "sRGB", false)) return true;
  error = FirstLine(pixels.geterror());
  return false;
}

constexpr ImageModule kModule = {Read, Write, EncodeSrgb};

}  // namespace
}  // namespace lumisk_tool

extern "C" __attribute__((visibility("default"))) const lumisk_tool::ImageModule*
LumiskImageModule() {
  return &lumisk_tool::kModule;
}
