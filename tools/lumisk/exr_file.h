// EXR files through OpenEXR itself: the tool's own format, read and written
// without loading OpenImageIO and the many libraries it brings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "exr_compression.h"
#include "image.h"

namespace lumisk_tool {

struct ExrPixels {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<std::string> channelNames;  // every channel of the file, in OrderExrChannels order
  std::vector<float> values;              // the channels per pixel, row-major, top row first
  Placement placement;
};

// Whether the file starts with EXR's magic number; false when it cannot be read.
bool IsExrFile(const std::string& path);

// Reads the first part of an EXR file, every channel as a float. Nothing when
// the file holds what only the general reader handles: integer or subsampled
// channels. Throws BadInput naming the file when OpenEXR cannot read it or
// the part is deep, which no reader of the tool takes.
std::optional<ExrPixels> ReadExr(const std::string& path);

// Writes red, green and blue of image as R, G and B in 32-bit float, in its
// placement's data and display windows, to the file open for writing as fd,
// from its start. Throws BadInput naming path when OpenEXR or the file
// refuses a byte, however late: OpenEXR writes the table of line offsets from
// its destructor, which keeps any failure to itself.
void WriteExr(int fd, const std::string& path, const RgbaImage& image, ExrCompression compression);

}  // namespace lumisk_tool
