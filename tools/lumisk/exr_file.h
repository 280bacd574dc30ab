// EXR files through OpenEXR itself: the tool's own format, read and written
// without loading OpenImageIO and the many libraries it brings.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "channel_target.h"
#include "exr_compression.h"
#include "image.h"

namespace lumisk_tool {

// Whether the file starts with EXR's magic number; false when it cannot be read.
bool IsExrFile(const std::string& path);

// The first part of an EXR file, open: its header read, its pixels read on
// request, channel by channel, so that a render of many layers costs only
// the channels the tool blurs.
class ExrInput {
 public:
  // Opens path and reads the first part's header. Throws BadInput naming
  // the file when OpenEXR cannot read it or the part is deep, which no
  // reader of the tool takes.
  explicit ExrInput(const std::string& path);
  ~ExrInput();
  ExrInput(const ExrInput&) = delete;
  ExrInput& operator=(const ExrInput&) = delete;

  // Whether the channels are what this reader takes: half and float at
  // full resolution. The general reader takes the rest.
  bool ReadsDirectly() const;

  uint32_t width() const;
  uint32_t height() const;
  Placement placement() const;
  // Every channel of the part, in OrderExrChannels order, and each one's type.
  const std::vector<std::string>& channels() const { return channels_; }
  const std::vector<PixelType>& types() const { return types_; }
  std::shared_ptr<const ExrAttributes> attributes() const;

  // Reads each target's channel into it as floats, each channel at most once,
  // in one pass; a target without a channel is filled. Needs ReadsDirectly.
  // Throws BadInput naming the file.
  void Read(const std::vector<ChannelTarget>& targets);

 private:
  struct Part;
  std::string path_;
  std::unique_ptr<Part> part_;
  std::vector<std::string> channels_;
  std::vector<PixelType> types_;
};

// Writes the image to the file open for writing as fd, from its start, in
// its placement's data and display windows: red, green and blue, and alpha
// when the image has it, named R, G, B and A in its storage's layer, of its
// storage's type, with its storage's attributes. Throws BadInput naming path
// when OpenEXR or the file refuses a byte, however late: OpenEXR writes the
// table of line offsets from its destructor, which keeps any failure to
// itself.
void WriteExr(int fd, const std::string& path, const RgbaView& image, ExrCompression compression);

}  // namespace lumisk_tool
