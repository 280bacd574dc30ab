#include "exr_file.h"

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfIO.h>
#include <OpenEXR/ImfInputPart.h>
#include <OpenEXR/ImfMultiPartInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfTestFile.h>
#include <OpenEXR/ImfThreading.h>

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "exr_channel_order.h"
#include "file_writes.h"
#include "first_line.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// OpenEXR decodes and encodes blocks of lines on a pool of threads, but only
// once it is told how many; a frame is worth all the cores.
void UseEveryCore() {
  static std::once_flag once;
  std::call_once(once, [] {
    Imf::setGlobalThreadCount(static_cast<int>(std::max(1u, std::thread::hardware_concurrency())));
  });
}

Imf::Compression ToImf(ExrCompression compression) {
  switch (compression) {
    case ExrCompression::kNone: return Imf::NO_COMPRESSION;
    case ExrCompression::kRle: return Imf::RLE_COMPRESSION;
    case ExrCompression::kZips: return Imf::ZIPS_COMPRESSION;
    case ExrCompression::kZip: return Imf::ZIP_COMPRESSION;
    case ExrCompression::kPiz: return Imf::PIZ_COMPRESSION;
    case ExrCompression::kPxr24: return Imf::PXR24_COMPRESSION;
  }
  return Imf::ZIP_COMPRESSION;
}

bool IsDeep(const Imf::Header& header) {
  return header.hasType() && Imf::isDeepData(header.type());
}

// Half and float channels at full resolution are what the direct path reads.
bool ReadsDirectly(const Imf::Header& header) {
  for (auto it = header.channels().begin(); it != header.channels().end(); ++it) {
    const Imf::Channel& channel = it.channel();
    if (channel.type == Imf::UINT || channel.xSampling != 1 || channel.ySampling != 1) return false;
  }
  return true;
}

Imath::Box2i BoxOf(const PixelBox& box) {
  return Imath::Box2i(Imath::V2i(box.minX, box.minY), Imath::V2i(box.maxX, box.maxY));
}

PixelBox BoxOf(const Imath::Box2i& box) {
  return {box.min.x, box.min.y, box.max.x, box.max.y};
}

// The bytes go to the tool's own file, and each refused write is kept: the
// destructor of Imf::OutputFile, which writes the table of line offsets,
// swallows what this throws.
class DescriptorStream final : public Imf::OStream {
 public:
  DescriptorStream(int fd, const std::string& path) : Imf::OStream(path.c_str()), writes_(fd) {}

  void write(const char c[], int n) override {
    if (!writes_.WriteAt(c, static_cast<size_t>(n), position_))
      throw std::runtime_error(std::strerror(writes_.failure()));
    position_ += static_cast<uint64_t>(n);
  }
  uint64_t tellp() override { return position_; }
  void seekp(uint64_t position) override { position_ = position; }

  int failure() const { return writes_.failure(); }

 private:
  FileWrites writes_;
  uint64_t position_ = 0;
};

ExrPixels ReadAllChannels(Imf::InputPart& file) {
  const Imf::Header& header = file.header();
  const Imath::Box2i window = header.dataWindow();
  std::vector<std::string> names;
  for (auto it = header.channels().begin(); it != header.channels().end(); ++it)
    names.emplace_back(it.name());
  names = OrderExrChannels(std::move(names));

  ExrPixels pixels;
  pixels.width = static_cast<uint32_t>(window.max.x - window.min.x + 1);
  pixels.height = static_cast<uint32_t>(window.max.y - window.min.y + 1);
  pixels.placement = {window.min.x, window.min.y, BoxOf(header.displayWindow())};
  pixels.values.resize(size_t{pixels.width} * pixels.height * names.size());
  const size_t pixelBytes = sizeof(float) * names.size();
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c)
    frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, pixels.values.data() + c, window,
                                            pixelBytes, pixelBytes * pixels.width));
  file.setFrameBuffer(frame);
  file.readPixels(window.min.y, window.max.y);
  pixels.channelNames = std::move(names);
  return pixels;
}

}  // namespace

bool IsExrFile(const std::string& path) {
  return Imf::isOpenExrFile(path.c_str());
}

std::optional<ExrPixels> ReadExr(const std::string& path) {
  UseEveryCore();
  try {
    // The headers first: OpenEXR's InputFile would composite a deep part, or
    // throw for want of a Z channel, and the image module reads flat images.
    Imf::MultiPartInputFile parts(path.c_str());
    if (IsDeep(parts.header(0)))
      throw BadInput(path +
                     ": is a deep image, several samples a pixel; lumisk reads flat "
                     "images only: flatten it first");
    Imf::InputPart first(parts, 0);
    if (!ReadsDirectly(first.header())) return std::nullopt;
    return ReadAllChannels(first);
  } catch (const ToolError&) {
    throw;
  } catch (const std::exception& error) {
    throw BadInput(path + ": cannot be read as an image: " + FirstLine(error.what()));
  }
}

void WriteExr(int fd, const std::string& path, const RgbaImage& image, ExrCompression compression) {
  UseEveryCore();
  DescriptorStream stream(fd, path);
  try {
    const Placement& placement = image.placement;
    const Imath::Box2i data(Imath::V2i(placement.x, placement.y),
                            Imath::V2i(placement.x + static_cast<int>(image.width) - 1,
                                       placement.y + static_cast<int>(image.height) - 1));
    Imf::Header header(placement.display ? BoxOf(*placement.display) : data, data);
    header.compression() = ToImf(compression);
    // OpenEXR takes the channels straight from the image, alpha skipped; its
    // slices are writable in type only and are read from here.
    char* base = reinterpret_cast<char*>(const_cast<Rgba*>(image.pixels.data()));
    Imf::FrameBuffer frame;
    const char* names[] = {"R", "G", "B"};
    for (size_t c = 0; c < 3; ++c) {
      header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
      frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, base + c * sizeof(float), data,
                                              sizeof(Rgba), sizeof(Rgba) * image.width));
    }
    Imf::OutputFile file(stream, header);
    file.setFrameBuffer(frame);
    file.writePixels(static_cast<int>(image.height));
  } catch (const std::exception& error) {
    if (!stream.failure()) throw BadInput(path + ": cannot be written: " + FirstLine(error.what()));
  }
  if (stream.failure())
    throw BadInput(path + ": cannot be written: " + std::strerror(stream.failure()));
}

}  // namespace lumisk_tool
