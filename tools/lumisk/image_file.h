// An input file opened once for every image a frame takes from it (a render
// holds its colour and its depth in one file): its channels' names and how
// they are stored first, the pixels of the channels asked for after. EXR
// files are read by OpenEXR, which reads only those channels; every other
// format, and the few EXR files OpenEXR's direct path leaves to it, by the
// image module, whole.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "channel_target.h"
#include "exr_file.h"
#include "image.h"
#include "image_module.h"

namespace lumisk_tool {

class ImageFile {
 public:
  // Opens path, a regular file. Throws BadInput naming it when it is
  // missing, no regular file, unreadable or a volume.
  explicit ImageFile(const std::string& path);

  const std::string& path() const { return path_; }
  uint32_t width() const;
  uint32_t height() const;
  Placement placement() const;
  // Every channel in the tool's order (exr_channel_order.h for EXR), and how
  // each is stored.
  const std::vector<std::string>& channels() const;
  const std::vector<PixelType>& types() const;
  // Integers, read as 0..1.
  bool fromIntegers() const;
  // Colour stored apart from alpha, not multiplied by it.
  bool straightAlpha() const;
  // An EXR file's header, as an output keeps it; null for other formats.
  const std::shared_ptr<const ExrAttributes>& attributes() const { return attributes_; }

  // Reads every target's channel into it, in one pass over the file, so that
  // a frame's colour and depth from one file cost one read; a channel named
  // by several targets is read once and copied. Throws BadInput naming the
  // file.
  void Read(const std::vector<ChannelTarget>& targets);

 private:
  std::string path_;
  std::unique_ptr<ExrInput> exr_;  // null, or not ReadsDirectly, when module_ holds the pixels
  ModulePixels module_;
  std::shared_ptr<const ExrAttributes> attributes_;
};

}  // namespace lumisk_tool
