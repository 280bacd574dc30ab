// Reading one frame's images from its files. A render often holds its
// colour and its depth (or coc) in one file, named twice on the command
// line: the file is then opened once, and its colour and that channel come
// from one pass over it.
#pragma once

#include <future>
#include <optional>
#include <string>

#include "colour_channels.h"
#include "command_line.h"
#include "frame_canvas.h"
#include "frame_files.h"
#include "image.h"
#include "image_file.h"

namespace lumisk_tool {

class FrameReading {
 public:
  // Opens the colour's file and chooses its channels, and the coc's or
  // depth's where that is the same file; else starts reading that file on
  // a thread of its own, while the colour is read. Throws BadInput naming
  // the file.
  FrameReading(const BlurOptions& options, const FrameFiles& files);
  FrameReading(const FrameReading&) = delete;
  FrameReading& operator=(const FrameReading&) = delete;
  ~FrameReading();  // waits for the other file's reading

  // The frame's colour (image_io.h's ColourOf) in a canvas with the spare
  // rows the CPU engine's bands need (row_bands.h), checked: at most the
  // library's size, and every value within the limits of colour_limits.h.
  FrameCanvas Colour();

  // The frame's circle of confusion, from --coc as stored or from --depth
  // through the lens, lined up with colour. Throws BadInput naming the file.
  ScalarImage Coc(const RgbaView& colour);

 private:
  ScalarImage Scalar();

  const BlurOptions& options_;
  const FrameFiles& files_;
  ImageFile colourFile_;
  ColourChannels colourChannels_;
  std::optional<size_t> ownScalar_;       // the coc's or depth's channel in the colour's file
  ScalarImage ownScalarImage_;            // read with the colour
  std::future<ScalarImage> otherScalar_;  // read from its own file
};

// Throws BadInput naming path unless image has other's size.
void CheckSameSize(const std::string& path, const RgbaView& image, const std::string& otherPath,
                   uint32_t otherWidth, uint32_t otherHeight);

}  // namespace lumisk_tool
