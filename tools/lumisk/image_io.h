// Image files in and out: EXR through OpenEXR (exr_file.h), every other
// format through the image module and OpenImageIO (image_module.h).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "channel_choice.h"
#include "channel_target.h"
#include "colour_channels.h"
#include "exr_compression.h"
#include "image.h"

namespace lumisk_tool {

class ImageFile;

// Where the colour of file from the channels chosen goes in pixels, of the
// file's width: red, green and blue as stored, alpha or 1.
std::vector<ChannelTarget> ColourTargets(const ColourChannels& channels, Rgba* pixels,
                                         uint32_t width);

// What the colour of file from the channels chosen keeps of it: its layer,
// its alpha, its channels' type and an EXR file's header.
ColourStorage StorageOf(const ImageFile& file, const ColourChannels& channels);

// The colour read as ColourTargets places it, made linear and premultiplied
// as ColourOf says, in place: nothing to do for float files.
void MakeLinearPremultiplied(const ImageFile& file, const ColourChannels& channels, Rgba* pixels,
                             size_t count);

// Where the channel of that index goes in image, of the file's size.
ChannelTarget ScalarTarget(size_t channel, ScalarImage& image);

// The colour of file from the channels chosen, in linear light and
// premultiplied by its alpha (alpha_association.h), or with alpha 1 where it
// has none: float files as stored, 8- and 16-bit files decoded from sRGB, a
// grey in all three channels. Its storage holds the layer, the alpha, the
// channels' type and an EXR file's header. Throws BadInput naming the file.
RgbaImage ColourOf(ImageFile& file, const ColourChannels& channels);

// The channel of that index as stored: floats as they are, integers as 0..1
// with fromIntegers set. Throws BadInput naming the file.
ScalarImage ScalarOf(ImageFile& file, size_t channel);

// Opens path and reads its colour, chosen by its channels' names
// (colour_channels.h) from layer, --layer's name, if given. Throws BadInput
// naming the file when it is missing, no regular file, unreadable or holds
// no colour.
RgbaImage ReadColourImage(const std::string& path, const std::optional<std::string>& layer = {});

// Opens path and reads the channel that channel picks (channel_choice.h), as
// ScalarOf does. Throws BadInput naming the file.
ScalarImage ReadScalarImage(const std::string& path, const ChannelChoice& channel);

enum class OutputFormat { kPng, kTiff, kJpeg, kExr };

// The formats the tool writes, by their extensions in any case.
inline constexpr struct {
  const char* extension;
  OutputFormat format;
} kOutputFormats[] = {
    {".png", OutputFormat::kPng},  {".tif", OutputFormat::kTiff},  {".tiff", OutputFormat::kTiff},
    {".jpg", OutputFormat::kJpeg}, {".jpeg", OutputFormat::kJpeg}, {".exr", OutputFormat::kExr},
};

// Their extensions as messages list them: ".png, .tif, ... or .exr".
std::string OutputExtensions();

// The format a file name asks for by its extension, if the tool writes it.
std::optional<OutputFormat> OutputFormatFor(const std::string& path);

// Throws BadUsage naming the option unless path's extension names a format
// the tool writes.
void CheckOutputName(const std::string& option, const std::string& path);

// PNG, TIFF and JPEG store display values from 0 to 1; EXR stores floats as
// they are.
bool HoldsDisplayValues(OutputFormat format);

// Whether the format stores an alpha channel: JPEG does not.
bool HoldsAlpha(OutputFormat format);

// Writes red, green and blue of image as they are, and its alpha where it
// has one and the format holds it: 8-bit for PNG and JPEG and 16-bit for
// TIFF (clamped to 0..1 and rounded, the alpha marked straight), EXR with
// exrCompression as its storage says (exr_file.h), in the image's data and
// display windows. The file appears only once complete (output_file.h).
// Throws BadInput naming the file.
void WriteImage(const std::string& path, const RgbaView& image,
                ExrCompression exrCompression = kDefaultExrCompression);

}  // namespace lumisk_tool
