/*
 * Writes OpenEXR images through the OpenEXR library, flat or deep, and reads back their windows,
 * channel layout or pixels. Each writer fills a header with channels and a frame buffer with
 * slices, then opens the file from that header, attaches the frame buffer and writes the rows or
 * tiles. The slices hold only pointers, so the planes behind them must live until the pixels are
 * written. A flat image's plane is row-major and must hold a value for every pixel of the data
 * window. Failures in the library arrive as its exceptions.
 */
#include "exr_files.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfDeepFrameBuffer.h>
#include <OpenEXR/ImfDeepScanLineOutputFile.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>
#include <OpenEXR/ImfPartType.h>
#include <OpenEXR/ImfTiledOutputFile.h>

namespace tool_test {

void WriteExrChannels(const std::string& path, int width, int height,
                      const std::vector<std::string>& names,
                      const std::vector<std::vector<float>>& planes, Imf::PixelType type,
                      Imf::Compression compression) {
  Imf::Header header(width, height);
  header.compression() = compression;
  // Half copies stay here until writePixels reads them through the slices; for FLOAT the entries
  // stay empty.
  std::vector<std::vector<half>> halves(planes.size());
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(type));
    if (type == Imf::HALF) {
      // Each float is rounded to the nearest half, so magnitudes from 65520 up become infinite.
      halves[c].assign(planes[c].begin(), planes[c].end());
      frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(halves[c].data()),
                                        sizeof(half), sizeof(half) * width));
    } else {
      // Slice wants a mutable char pointer because reading uses the same type; writing only reads
      // through it. The plane's start can serve as the base because this header's data window
      // begins at (0, 0).
      frame.insert(
          names[c],
          Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(const_cast<float*>(planes[c].data())),
                     sizeof(float), sizeof(float) * width));
    }
  }
  Imf::OutputFile file(path.c_str(), header);
  file.setFrameBuffer(frame);
  file.writePixels(height);
}

// Pixels take 1, 2, 3, 1, ... samples in turn, rising evenly to 1: the first three hold {1}, {1/2,
// 1} and {1/3, 2/3, 1}.
void WriteDeepExr(const std::string& path, int width, int height,
                  const std::vector<std::string>& names) {
  const size_t pixels = size_t(width) * height;
  std::vector<unsigned int> counts(pixels);
  std::vector<float> samples;
  for (size_t i = 0; i < pixels; ++i) {
    counts[i] = unsigned(i % 3 + 1);
    for (unsigned k = 0; k < counts[i]; ++k) samples.push_back(float(k + 1) / float(counts[i]));
  }
  // Every channel reads its samples from the same values.
  std::vector<float*> first(pixels);
  // Pointers are taken only once samples is full, as push_back may move its storage. Counts 1, 2,
  // 3 put the first three pixels at 0, 1 and 3.
  for (size_t i = 0, at = 0; i < pixels; at += counts[i++]) first[i] = samples.data() + at;

  Imf::Header header(width, height);
  header.setType(Imf::DEEPSCANLINE);
  // Deep scan lines accept only some compressions, ZIPS among them.
  header.compression() = Imf::ZIPS_COMPRESSION;
  Imf::DeepFrameBuffer frame;
  frame.insertSampleCountSlice(Imf::Slice(Imf::UINT, reinterpret_cast<char*>(counts.data()),
                                          sizeof(unsigned int), sizeof(unsigned int) * width));
  for (const std::string& name : names) {
    header.channels().insert(name, Imf::Channel(Imf::FLOAT));
    // The base addresses the table of per-pixel pointers, not the samples: the first two strides
    // step through that table, the last from sample to sample within a pixel.
    frame.insert(name, Imf::DeepSlice(Imf::FLOAT, reinterpret_cast<char*>(first.data()),
                                      sizeof(float*), sizeof(float*) * width, sizeof(float)));
  }
  Imf::DeepScanLineOutputFile file(path.c_str(), header);
  file.setFrameBuffer(frame);
  file.writePixels(height);
}

void WriteExrInWindows(const std::string& path, const ExrWindows& windows,
                       const std::vector<std::string>& names,
                       const std::vector<std::vector<float>>& planes) {
  // Both corners are inclusive, so {2, 1, 5, 3} is 4 x 3 pixels; hence the + 1 in the sizes below.
  const auto box = [](const std::array<int, 4>& b) {
    return Imath::Box2i(Imath::V2i(b[0], b[1]), Imath::V2i(b[2], b[3]));
  };
  const Imath::Box2i data = box(windows.data);
  Imf::Header header(box(windows.display), data);
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
    // Make shifts the base so that the data window's top-left pixel, wherever it lies, is the
    // plane's first value.
    frame.insert(names[c], Imf::Slice::Make(Imf::FLOAT, planes[c].data(), data, sizeof(float),
                                            sizeof(float) * (data.max.x - data.min.x + 1)));
  }
  Imf::OutputFile file(path.c_str(), header);
  file.setFrameBuffer(frame);
  file.writePixels(data.max.y - data.min.y + 1);
}

ExrWindows ReadExrWindows(const std::string& path) {
  Imf::InputFile file(path.c_str());
  const Imath::Box2i data = file.header().dataWindow(), display = file.header().displayWindow();
  return {{data.min.x, data.min.y, data.max.x, data.max.y},
          {display.min.x, display.min.y, display.max.x, display.max.y}};
}

ExrLayout ReadExrLayout(const std::string& path) {
  Imf::InputFile file(path.c_str());
  ExrLayout layout;
  layout.compression = file.header().compression();
  // The library keeps channels sorted by name, so R, G, B come back as B, G, R.
  for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it) {
    layout.channels.emplace_back(it.name());
    layout.types.push_back(it.channel().type);
  }
  return layout;
}

// The header is taken by value, as the channels are added to it; its windows, compression and
// tiling are the caller's.
void WriteExrFile(const std::string& path, Imf::Header header,
                  const std::vector<ExrPlane>& planes) {
  const Imath::Box2i data = header.dataWindow();
  const size_t width = size_t(data.max.x - data.min.x + 1);
  std::vector<std::vector<half>> halves(planes.size());
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < planes.size(); ++c) {
    const ExrPlane& plane = planes[c];
    header.channels().insert(plane.name, Imf::Channel(plane.type));
    if (plane.type == Imf::HALF) {
      halves[c].assign(plane.values.begin(), plane.values.end());
      frame.insert(plane.name, Imf::Slice::Make(Imf::HALF, halves[c].data(), data, sizeof(half),
                                                sizeof(half) * width));
    } else {
      frame.insert(plane.name, Imf::Slice::Make(Imf::FLOAT, plane.values.data(), data,
                                                sizeof(float), sizeof(float) * width));
    }
  }
  if (header.hasTileDescription()) {
    Imf::TiledOutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    // Tile ranges are inclusive, and without a level argument this writes level 0.
    file.writeTiles(0, file.numXTiles() - 1, 0, file.numYTiles() - 1);
  } else {
    Imf::OutputFile file(path.c_str(), header);
    file.setFrameBuffer(frame);
    file.writePixels(data.max.y - data.min.y + 1);
  }
}

ExrFile ReadExrFile(const std::string& path) {
  Imf::InputFile file(path.c_str());
  ExrFile read{file.header(), {}};
  const Imath::Box2i data = file.header().dataWindow();
  const size_t width = size_t(data.max.x - data.min.x + 1);
  const size_t pixels = width * size_t(data.max.y - data.min.y + 1);
  Imf::FrameBuffer frame;
  for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it)
    read.planes.push_back({it.name(), it.channel().type, std::vector<float>(pixels)});
  // FLOAT slices make the library convert as it reads, while each plane's type still records how
  // the file stores it.
  for (ExrPlane& plane : read.planes)
    frame.insert(plane.name, Imf::Slice::Make(Imf::FLOAT, plane.values.data(), data, sizeof(float),
                                              sizeof(float) * width));
  file.setFrameBuffer(frame);
  file.readPixels(data.min.y, data.max.y);
  return read;
}

}  // namespace tool_test
