// Reading one frame's images from its files. A render often holds its
// colour and its depth (or coc) in one file, named twice on the command
// line: the file is then opened once, and its colour and that channel come
// from one pass over it.
#pragma once

#include <optional>
#include <string>

#include "colour_channels.h"
#include "command_line.h"
#include "frame_files.h"
#include "image.h"
#include "image_file.h"

namespace lumisk_tool {

class FrameReading {
 public:
  // Opens the colour's file and chooses its channels, and the coc's or
  // depth's where that is the same file. Throws BadInput naming the file.
  FrameReading(const BlurOptions& options, const FrameFiles& files);

  // The frame's colour (image_io.h's ColourOf), checked: at most the
  // library's size, and every value within the limits of colour_limits.h.
  RgbaImage Colour();

  // The frame's circle of confusion, from --coc as stored or from --depth
  // through the lens, lined up with colour. Throws BadInput naming the file.
  ScalarImage Coc(const RgbaImage& colour);

 private:
  ScalarImage Scalar(const std::string& path, const ChannelChoice& choice);

  const BlurOptions& options_;
  const FrameFiles& files_;
  ImageFile colourFile_;
  ColourChannels colourChannels_;
  std::optional<size_t> ownScalar_;  // the coc's or depth's channel in the colour's file
};

// Throws BadInput naming path unless image has other's size.
void CheckSameSize(const std::string& path, const RgbaImage& image, const std::string& otherPath,
                   const RgbaImage& other);

}  // namespace lumisk_tool
