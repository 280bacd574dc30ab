// Image files in and out: EXR through OpenEXR (exr_file.h), every other
// format through the image module and OpenImageIO (image_module.h).
#pragma once

#include <optional>
#include <string>

#include "channel_choice.h"
#include "exr_compression.h"
#include "image.h"

namespace lumisk_tool {

// Reads a grey, grey-and-alpha, RGB or RGBA image as linear RGB with alpha 1:
// float files as stored, 8- and 16-bit files decoded from sRGB. Throws
// BadInput naming the file when it is missing, no regular file, unreadable
// or of another layout.
RgbaImage ReadColourImage(const std::string& path);

// Reads the channel of an image that channel picks (channel_choice.h) as
// stored: floats as they are, integers as 0..1 with fromIntegers set. Throws
// BadInput naming the file.
ScalarImage ReadScalarImage(const std::string& path, const ChannelChoice& channel);

// The extensions OutputFormatFor knows, as messages list them.
inline constexpr const char* kOutputExtensions = ".png, .tif, .tiff, .jpg, .jpeg or .exr";

enum class OutputFormat { kPng, kTiff, kJpeg, kExr };

// The format a file name asks for by its extension, if the tool writes it.
std::optional<OutputFormat> OutputFormatFor(const std::string& path);

// Throws BadUsage naming the option unless path's extension names a format
// the tool writes.
void CheckOutputName(const std::string& option, const std::string& path);

// PNG, TIFF and JPEG store display values from 0 to 1; EXR stores floats as
// they are.
bool HoldsDisplayValues(OutputFormat format);

// Writes red, green and blue of image as they are: 8-bit for PNG and JPEG and
// 16-bit for TIFF (clamped to 0..1 and rounded), 32-bit float for EXR with
// exrCompression, in the image's data and display windows. The file appears
// only once complete (output_file.h). Throws BadInput naming the file.
void WriteImage(const std::string& path, const RgbaImage& image,
                ExrCompression exrCompression = kDefaultExrCompression);

}  // namespace lumisk_tool
