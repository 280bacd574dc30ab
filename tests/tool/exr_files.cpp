/*
 * Puts EXR files together and takes them apart through OpenEXR, with no use of the tool's own
 * code. Both writers describe the channels in a header, point a frame buffer at the planes and
 * write all rows in one call. Both readers look only at the header and decode no pixels. OpenEXR's
 * exceptions pass straight to the caller.
 */
#include "exr_files.h"

#include <Imath/half.h>
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>

namespace tool_test {

void WriteExrChannels(const std::string& path, int width, int height,
                      const std::vector<std::string>& names,
                      const std::vector<std::vector<float>>& planes, Imf::PixelType type,
                      Imf::Compression compression) {
  Imf::Header header(width, height);
  header.compression() = compression;
  // Sized before the loop and kept until writePixels, because the slices hold bare pointers into
  // these buffers. For FLOAT the inner vectors stay empty.
  std::vector<std::vector<half>> halves(planes.size());
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(type));
    if (type == Imf::HALF) {
      halves[c].assign(planes[c].begin(), planes[c].end());
      // Strides are in bytes: a width of 5 gives 2 from pixel to pixel and 10 from row to row.
      frame.insert(names[c], Imf::Slice(Imf::HALF, reinterpret_cast<char*>(halves[c].data()),
                                        sizeof(half), sizeof(half) * width));
    } else {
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

void WriteExrInWindows(const std::string& path, const ExrWindows& windows,
                       const std::vector<std::string>& names,
                       const std::vector<std::vector<float>>& planes) {
  const auto box = [](const std::array<int, 4>& b) {
    return Imath::Box2i(Imath::V2i(b[0], b[1]), Imath::V2i(b[2], b[3]));
  };
  const Imath::Box2i data = box(windows.data);
  Imf::Header header(box(windows.display), data);
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
    // Make takes the first pixel's address and works out the offset for a window that does not
    // start at 0,0. Bounds are inclusive, so x from 2 to 6 is 5 pixels a row.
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
  // OpenEXR keeps channels sorted by name, so this order can differ from the order of insertion.
  for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it) {
    layout.channels.emplace_back(it.name());
    layout.types.push_back(it.channel().type);
  }
  return layout;
}

}  // namespace tool_test
