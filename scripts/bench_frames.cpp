// The frame scripts/bench-vs-gegl.sh blurs: a textured colour image with
// small bright highlights, its circle of confusion as a ramp from 0 at the
// left edge to the largest radius at the right, and the same ramp divided by
// that radius, the 0..1 mask gegl:lens-blur takes. Written with OpenEXR.
//   bench_frames FOLDER WIDTH HEIGHT RADIUS
#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfOutputFile.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void Write(const std::string& path, int width, int height, const std::vector<std::string>& names,
           std::vector<float>& values) {
  Imf::Header header(width, height);
  Imf::FrameBuffer frame;
  const size_t stride = names.size() * sizeof(float);
  for (size_t c = 0; c < names.size(); ++c) {
    header.channels().insert(names[c], Imf::Channel(Imf::FLOAT));
    frame.insert(names[c], Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(values.data() + c),
                                      stride, stride * width));
  }
  Imf::OutputFile file(path.c_str(), header);
  file.setFrameBuffer(frame);
  file.writePixels(height);
}

// A fixed hash of the pixel, for texture that does not compress to nothing.
float Noise(uint32_t x, uint32_t y) {
  uint32_t h = x * 73856093u ^ y * 19349663u;
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return float(h & 1023u) / 1023.0f;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: bench_frames FOLDER WIDTH HEIGHT RADIUS\n");
    return 2;
  }
  const std::string folder = argv[1];
  const int width = std::stoi(argv[2]), height = std::stoi(argv[3]);
  const float radius = std::stof(argv[4]);
  std::vector<float> colour(size_t(width) * height * 3), coc(size_t(width) * height),
      mask(coc.size());
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = size_t(y) * width + x;
      const bool check = ((x / 32) + (y / 32)) % 2;
      const bool highlight = x % 97 == 0 && y % 89 == 0;
      for (int c = 0; c < 3; ++c)
        colour[3 * i + c] =
            highlight ? 20.0f : (check ? 0.7f : 0.15f) * (0.6f + 0.4f * Noise(x + c, y));
      mask[i] = width > 1 ? float(x) / float(width - 1) : 0.0f;
      coc[i] = radius * mask[i];
    }
  try {
    Write(folder + "/colour.exr", width, height, {"R", "G", "B"}, colour);
    Write(folder + "/coc.exr", width, height, {"Y"}, coc);
    Write(folder + "/mask.exr", width, height, {"Y"}, mask);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "bench_frames: %s\n", error.what());
    return 1;
  }
  return 0;
}
