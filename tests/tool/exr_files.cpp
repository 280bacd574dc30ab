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
  std::vector<std::vector<half>> halves(planes.size());
  Imf::FrameBuffer frame;
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(type));
    if (type == Imf::HALF) {
      halves[c].assign(planes[c].begin(), planes[c].end());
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

ExrLayout ReadExrLayout(const std::string& path) {
  Imf::InputFile file(path.c_str());
  ExrLayout layout;
  layout.compression = file.header().compression();
  for (auto it = file.header().channels().begin(); it != file.header().channels().end(); ++it) {
    layout.channels.emplace_back(it.name());
    layout.types.push_back(it.channel().type);
  }
  return layout;
}

}  // namespace tool_test
