// EXR files for the tests, written and inspected with OpenEXR directly, so
// that any channel names, types and compressions can be set up.
#pragma once

#include <OpenEXR/ImfCompression.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfPixelType.h>

#include <array>
#include <string>
#include <vector>

namespace tool_test {

// Writes one channel per name, planes[c] holding width x height values of
// channel c, stored as type with compression.
void WriteExrChannels(const std::string& path, int width, int height,
                      const std::vector<std::string>& names,
                      const std::vector<std::vector<float>>& planes, Imf::PixelType type,
                      Imf::Compression compression);

// Writes a deep scanline file of float channels, as a renderer writes samples
// at several depths: pixel i holds i % 3 + 1 samples, each channel's sample k
// the value k + 1 over its sample count.
void WriteDeepExr(const std::string& path, int width, int height,
                  const std::vector<std::string>& names);

// Where an EXR file's pixels lie: its data window and display window, each
// as minX, minY, maxX, maxY.
struct ExrWindows {
  std::array<int, 4> data = {};
  std::array<int, 4> display = {};
  bool operator==(const ExrWindows&) const = default;
};

// Writes names.size() float channels of the data window's size, planes[c]
// holding channel c, in those windows.
void WriteExrInWindows(const std::string& path, const ExrWindows& windows,
                       const std::vector<std::string>& names,
                       const std::vector<std::vector<float>>& planes);

ExrWindows ReadExrWindows(const std::string& path);

struct ExrLayout {
  Imf::Compression compression = Imf::NO_COMPRESSION;
  std::vector<std::string> channels;  // as stored, by name
  std::vector<Imf::PixelType> types;
};

ExrLayout ReadExrLayout(const std::string& path);

// One channel of a file, values of its data window row-major.
struct ExrPlane {
  std::string name;
  Imf::PixelType type = Imf::FLOAT;
  std::vector<float> values;
};

// Writes the planes in header's data window, with its attributes, as
// scanlines or as the tiles its tile description asks for.
void WriteExrFile(const std::string& path, Imf::Header header, const std::vector<ExrPlane>& planes);

struct ExrFile {
  Imf::Header header;
  std::vector<ExrPlane> planes;  // as OpenEXR lists them, sorted by name
};

ExrFile ReadExrFile(const std::string& path);

}  // namespace tool_test
