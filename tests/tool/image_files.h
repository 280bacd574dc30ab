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

// The sRGB curve, written out here apart from the tool's.
float DecodeSrgb(float v);

}  // namespace tool_test
