// What the image module offers: every format but EXR, through OpenImageIO.
// OpenImageIO brings some 260 shared libraries whose symbols take the dynamic
// loader most of a tool run's start-up to resolve, so the tool does not link
// it: the module is a shared object beside the program, loaded on first use.
// Both are built together, so the table below is shared as C++; each entry
// reports a failure through its return value and never throws across.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "image_io.h"

namespace lumisk_tool {

struct ModulePixels {
  uint32_t width = 0;
  uint32_t height = 0;
  int depth = 1;  // above 1 for a volume
  int channels = 0;
  bool fromIntegers = false;  // integers read as 0..1
  // The colour channels are stored apart from alpha, not multiplied by it
  // (OpenImageIO's oiio:UnassociatedAlpha): PNG's, and a TIFF's that says so.
  bool straightAlpha = false;
  std::vector<float> values;  // channels per pixel, row-major, top row first
  std::vector<std::string> channelNames;
  std::vector<PixelType> channelTypes;  // half for half floats, else float
  Placement placement;
};

struct ImageModule {
  // Each returns false and sets error to one line when it fails.
  bool (*read)(const std::string& path, ModulePixels& pixels, std::string& error);
  // Writes channels floats a pixel, red, green, blue and with 4 a straight
  // alpha, as format stores them (see WriteImage) to the file open for
  // writing as fd, from its start; path names it.
  bool (*write)(int fd, const std::string& path, OutputFormat format, uint32_t width,
                uint32_t height, int channels, const float* values, std::string& error);
  // EncodeSrgb in colour_encoding.h.
  bool (*encodeSrgb)(float* rgb, uint32_t width, uint32_t height, std::string& error);
};

// The file name of the module and the one symbol it exports.
inline constexpr const char* kImageModuleFile = "lumisk-oiio.so";
inline constexpr const char* kImageModuleEntry = "LumiskImageModule";
using ImageModuleEntry = const ImageModule* (*)();

}  // namespace lumisk_tool
