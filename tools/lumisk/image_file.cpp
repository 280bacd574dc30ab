/*
 * Serves an opened image from one of two sources: exr_ when OpenEXR reads the file directly,
 * otherwise module_, filled with the whole decoded image. The constructor settles the choice once,
 * and the accessors and Read then go by whether exr_ is null. Read writes samples into the buffers
 * its targets point to, at the strides each target gives.
 */
#include "image_file.h"

#include <algorithm>

#include "file_kind.h"
#include "image_module_loader.h"
#include "tool_error.h"

namespace lumisk_tool {

ImageFile::ImageFile(const std::string& path) : path_(path) {
  CheckInputFile(path);
  if (IsExrFile(path)) {
    exr_ = std::make_unique<ExrInput>(path);
    // Taken before exr_ may be reset, so an EXR file that falls back to the module still keeps its
    // header.
    attributes_ = exr_->attributes();
    if (exr_->ReadsDirectly()) return;
    exr_.reset();
  }
  std::string message;
  if (!LoadImageModule(path).read(path, module_, message))
    throw BadInput(path + ": cannot be read as an image: " + message);
  // The module reports success for a volume without filling values, so Read would index an empty
  // vector if one got through.
  if (module_.depth > 1) throw BadInput(path + ": is a volume, not a 2D image");
}

uint32_t ImageFile::width() const {
  return exr_ ? exr_->width() : module_.width;
}

uint32_t ImageFile::height() const {
  return exr_ ? exr_->height() : module_.height;
}

Placement ImageFile::placement() const {
  return exr_ ? exr_->placement() : module_.placement;
}

const std::vector<std::string>& ImageFile::channels() const {
  return exr_ ? exr_->channels() : module_.channelNames;
}

const std::vector<PixelType>& ImageFile::types() const {
  return exr_ ? exr_->types() : module_.channelTypes;
}

bool ImageFile::fromIntegers() const {
  return !exr_ && module_.fromIntegers;
}

bool ImageFile::straightAlpha() const {
  return !exr_ && module_.straightAlpha;
}

void ImageFile::Read(const std::vector<ChannelTarget>& targets) {
  if (exr_) {
    // One slice a channel: OpenEXR's frame buffer takes each name once.
    std::vector<ChannelTarget> once, copies;
    for (const ChannelTarget& target : targets) {
      // A target without a channel never counts as seen, so each goes to the reader. Red, green
      // and blue all from channel 0 leave red in once and the other two in copies.
      const bool seen =
          target.channel && std::any_of(once.begin(), once.end(), [&](const ChannelTarget& t) {
            return t.channel == target.channel;
          });
      (seen ? copies : once).push_back(target);
    }
    exr_->Read(once);
    const size_t width = exr_->width(), height = exr_->height();
    for (const ChannelTarget& copy : copies) {
      // Always found: a target enters copies only when once already holds its channel.
      const ChannelTarget& from =
          *std::find_if(once.begin(), once.end(),
                        [&](const ChannelTarget& t) { return t.channel == copy.channel; });
      for (size_t y = 0; y < height; ++y)
        for (size_t x = 0; x < width; ++x)
          copy.first[y * copy.rowStride + x * copy.pixelStride] =
              from.first[y * from.rowStride + x * from.pixelStride];
    }
    return;
  }
  const size_t stride = static_cast<size_t>(module_.channels);
  // With width 4 and 3 channels, channel 2 of the pixel at x 1, y 2 is at (2 * 4 + 1) * 3 + 2 =
  // 29.
  for (const ChannelTarget& target : targets)
    for (size_t y = 0; y < module_.height; ++y)
      for (size_t x = 0; x < module_.width; ++x)
        target.first[y * target.rowStride + x * target.pixelStride] =
            target.channel ? module_.values[(y * module_.width + x) * stride + *target.channel]
                           : target.fill;
}

}  // namespace lumisk_tool
