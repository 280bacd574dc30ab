// Image files for the tests, written and read with OpenImageIO directly so
// that the tool's own reading and writing are what is under test.
#pragma once

#include <OpenImageIO/imageio.h>

#include <string>
#include <vector>

namespace tool_test {

struct FileImage {
  OIIO::ImageSpec spec;
  std::vector<float> values;  // spec.nchannels per pixel, integers scaled to 0..1
};

// Writes values (channels per pixel, row-major) to path in the format its
// extension names, stored as type; false when OpenImageIO refuses.
bool WriteFile(const std::string& path, int width, int height, int channels, OIIO::TypeDesc type,
               const std::vector<float>& values);

// Reads a whole file as floats; an empty spec when it cannot. OpenImageIO
// multiplies a straight alpha into the colour.
FileImage ReadFile(const std::string& path);

// ReadFile with colour as stored, a straight alpha not multiplied in.
FileImage ReadStoredFile(const std::string& path);

// A float file of one channel holding value everywhere.
bool WriteUniform(const std::string& path, int width, int height, float value);

// A colour of three channels and a coc, row-major.
struct Scene {
  int width = 0, height = 0;
  std::vector<float> rgb;  // three values per pixel
  std::vector<float> coc;
};

// Writes the colour and the coc in float, so that the tool reads back
// exactly these values; false when OpenImageIO refuses.
bool WriteScene(const std::string& colourPath, const std::string& cocPath, const Scene& scene);

// The sRGB curve, written out here apart from the tool's.
float DecodeSrgb(float v);

}  // namespace tool_test
