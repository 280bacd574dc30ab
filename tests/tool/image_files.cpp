/*
 * Writes small test images through OpenImageIO and reads them back as floats, whatever type the
 * file stores. Failures come back as false from the writers and as an empty FileImage from the
 * readers, so callers must check before using the values.
 */
#include "image_files.h"

#include <cmath>

namespace tool_test {

bool WriteFile(const std::string& path, int width, int height, int channels, OIIO::TypeDesc type,
               const std::vector<float>& values) {
  auto output = OIIO::ImageOutput::create(path);
  if (!output) return false;
  OIIO::ImageSpec spec(width, height, channels, type);
  // Store colour as given: by default OpenImageIO divides it by alpha first.
  spec.attribute("oiio:UnassociatedAlpha", 1);
  // Each step runs only if the one before succeeded. The result of close counts too, as some
  // formats write their data only then.
  return output->open(path, spec) && output->write_image(OIIO::TypeDesc::FLOAT, values.data()) &&
         output->close();
}

namespace {

FileImage Read(const std::string& path, const OIIO::ImageSpec* config) {
  FileImage image;
  auto input = OIIO::ImageInput::open(path, config);
  if (!input) return image;
  image.spec = input->spec();
  image.values.resize(image.spec.image_pixels() * image.spec.nchannels);
  // A failed read drops the spec as well, so no half-filled image gets out.
  if (!input->read_image(0, 0, 0, image.spec.nchannels, OIIO::TypeDesc::FLOAT, image.values.data()))
    image = FileImage{};
  return image;
}

}  // namespace

FileImage ReadFile(const std::string& path) {
  return Read(path, nullptr);
}

// Asks for colour not multiplied by alpha, matching how WriteFile stores it.
FileImage ReadStoredFile(const std::string& path) {
  OIIO::ImageSpec config;
  config.attribute("oiio:UnassociatedAlpha", 1);
  return Read(path, &config);
}

bool WriteUniform(const std::string& path, int width, int height, float value) {
  return WriteFile(path, width, height, 1, OIIO::TypeDesc::FLOAT,
                   std::vector<float>(size_t(width) * height, value));
}

bool WriteScene(const std::string& colourPath, const std::string& cocPath, const Scene& scene) {
  return WriteFile(colourPath, scene.width, scene.height, 3, OIIO::TypeDesc::FLOAT, scene.rgb) &&
         WriteFile(cocPath, scene.width, scene.height, 1, OIIO::TypeDesc::FLOAT, scene.coc);
}

float DecodeSrgb(float v) {
  return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f);
}

}  // namespace tool_test
