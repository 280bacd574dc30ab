#include "exr_file.h"

#include <Imath/half.h>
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

#include "channel_names.h"
#include "early_writeback.h"
#include "exr_attributes.h"
#include "exr_channel_order.h"
#include "file_writes.h"
#include "first_line.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// OpenEXR decodes and encodes blocks of lines on a pool of threads, but only
// once it is told how many; a frame is worth all the cores.
void UseEveryCore() {
  // The thread count is global to OpenEXR, so it is set once per process, even when several
  // threads arrive here together.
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
  // Every enumerator returns above; a value outside them gets the default compression.
  return Imf::ZIP_COMPRESSION;
}

bool IsDeep(const Imf::Header& header) {
  return header.hasType() && Imf::isDeepData(header.type());
}

// Half and float channels at full resolution are what the direct path reads.
bool ChannelsReadDirectly(const Imf::Header& header) {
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
  DescriptorStream(int fd, const std::string& path)
      : Imf::OStream(path.c_str()), writes_(fd), writeback_(fd) {}

  void write(const char c[], int n) override {
    if (!writes_.WriteAt(c, static_cast<size_t>(n), position_))
      throw std::runtime_error(std::strerror(writes_.failure()));
    position_ += static_cast<uint64_t>(n);
    writeback_.Written(position_);
  }
  uint64_t tellp() override { return position_; }
  void seekp(uint64_t position) override { position_ = position; }

  // 0 as long as no write was refused, otherwise the error number, which WriteExr uses both as a
  // flag and for its message.
  int failure() const { return writes_.failure(); }

 private:
  FileWrites writes_;
  EarlyWriteback writeback_;
  uint64_t position_ = 0;
};

Imf::PixelType ToImf(PixelType type) {
  return type == PixelType::kHalf ? Imf::HALF : Imf::FLOAT;
}

// The error of an OpenEXR call as the tool reports it, naming the file.
[[noreturn]] void Unreadable(const std::string& path, const std::exception& error) {
  throw BadInput(path + ": cannot be read as an image: " + FirstLine(error.what()));
}

}  // namespace

bool IsExrFile(const std::string& path) {
  return Imf::isOpenExrFile(path.c_str());
}

// The file, and its first part once its header has shown it flat.
struct ExrInput::Part {
  explicit Part(const std::string& path) : file(path.c_str()) {}
  Imf::MultiPartInputFile file;
  std::unique_ptr<Imf::InputPart> first;
};

ExrInput::ExrInput(const std::string& path) : path_(path) {
  UseEveryCore();
  try {
    part_ = std::make_unique<Part>(path);
    // The header first: OpenEXR's InputPart would composite a deep part, or
    // throw for want of a Z channel, and the image module reads flat images.
    if (IsDeep(part_->file.header(0)))
      throw BadInput(path +
                     ": is a deep image, several samples a pixel; lumisk reads flat "
                     "images only: flatten it first");
    part_->first = std::make_unique<Imf::InputPart>(part_->file, 0);
  } catch (const ToolError&) {
    throw;
  } catch (const std::exception& error) {
    Unreadable(path, error);
  }
  const Imf::ChannelList& list = part_->first->header().channels();
  for (auto it = list.begin(); it != list.end(); ++it) channels_.emplace_back(it.name());
  channels_ = OrderExrChannels(std::move(channels_));
  for (const std::string& name : channels_)
    types_.push_back(list[name].type == Imf::HALF ? PixelType::kHalf : PixelType::kFloat);
}

ExrInput::~ExrInput() = default;

bool ExrInput::ReadsDirectly() const {
  return ChannelsReadDirectly(part_->first->header());
}

uint32_t ExrInput::width() const {
  const Imath::Box2i window = part_->first->header().dataWindow();
  return static_cast<uint32_t>(window.max.x - window.min.x + 1);
}

uint32_t ExrInput::height() const {
  const Imath::Box2i window = part_->first->header().dataWindow();
  return static_cast<uint32_t>(window.max.y - window.min.y + 1);
}

Placement ExrInput::placement() const {
  const Imf::Header& header = part_->first->header();
  return {header.dataWindow().min.x, header.dataWindow().min.y, BoxOf(header.displayWindow())};
}

std::shared_ptr<const ExrAttributes> ExrInput::attributes() const {
  return std::make_shared<const ExrAttributes>(part_->first->header());
}

void ExrInput::Read(const std::vector<ChannelTarget>& targets) {
  const Imf::Header& header = part_->first->header();
  const Imath::Box2i window = header.dataWindow();
  // A fill needs a name the file lacks: OpenEXR fills such slices as it
  // decodes, on its own threads.
  std::string fillName = "lumisk.fill";
  while (header.channels().findChannel(fillName)) fillName += '_';
  Imf::FrameBuffer frame;
  size_t fills = 0;
  for (const ChannelTarget& target : targets) {
    const std::string name =
        target.channel ? channels_.at(*target.channel) : fillName + std::to_string(fills++);
    frame.insert(
        name, Imf::Slice::Make(Imf::FLOAT, target.first, window, sizeof(float) * target.pixelStride,
                               sizeof(float) * target.rowStride, 1, 1, target.fill));
  }
  try {
    part_->first->setFrameBuffer(frame);
    part_->first->readPixels(window.min.y, window.max.y);
  } catch (const std::exception& error) {
    Unreadable(path_, error);
  }
}

void WriteExr(int fd, const std::string& path, const RgbaView& image, ExrCompression compression) {
  UseEveryCore();
  DescriptorStream stream(fd, path);
  try {
    const Placement& placement = image.placement;
    const Imath::Box2i data(Imath::V2i(placement.x, placement.y),
                            Imath::V2i(placement.x + static_cast<int>(image.width) - 1,
                                       placement.y + static_cast<int>(image.height) - 1));
    Imf::Header header(placement.display ? BoxOf(*placement.display) : data, data);
    const ColourStorage& storage = image.storage;
    if (storage.attributes) storage.attributes->CopyInto(header);
    header.compression() = ToImf(compression);
    header.zipCompressionLevel() = kZipLevel;
    // OpenEXR takes float channels straight from the image, and half ones
    // from planes of halves, since it converts no type on writing; its slices
    // are writable in type only and are read from here.
    char* base = reinterpret_cast<char*>(const_cast<Rgba*>(image.pixels));
    const size_t channels = storage.alpha ? 4 : 3;
    std::vector<std::vector<half>> halves(storage.type == PixelType::kHalf ? channels : 0);
    Imf::FrameBuffer frame;
    const char* names[] = {"R", "G", "B", "A"};
    for (size_t c = 0; c < channels; ++c) {
      const std::string name = ChannelNameIn(storage.layer, names[c]);
      header.channels().insert(name, Imf::Channel(ToImf(storage.type)));
      if (halves.empty()) {
        frame.insert(name, Imf::Slice::Make(Imf::FLOAT, base + c * sizeof(float), data,
                                            sizeof(Rgba), sizeof(Rgba) * image.width));
        continue;
      }
      halves[c].reserve(image.size());
      for (size_t i = 0; i < image.size(); ++i) halves[c].emplace_back(image.pixels[i][c]);
      frame.insert(name, Imf::Slice::Make(Imf::HALF, halves[c].data(), data, sizeof(half),
                                          sizeof(half) * image.width));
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
