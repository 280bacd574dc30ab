// Images as the tool holds them between the files and the GPU: row-major,
// top row first, single-precision floats.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace lumisk_tool {

using Rgba = std::array<float, 4>;

// How an EXR file stores a channel's values.
enum class PixelType { kHalf, kFloat };

// The attributes of an EXR file's header that an output keeps (exr_attributes.h).
class ExrAttributes;

// A rectangle of pixel positions, both corners inside it.
struct PixelBox {
  int32_t minX = 0, minY = 0, maxX = 0, maxY = 0;
  bool operator==(const PixelBox&) const = default;
};

// Where an image's pixels lie, as an EXR file places them: its data window,
// which holds the pixels, may start anywhere, and its display window frames
// what a viewer shows. Other formats start at (0, 0) and show it all.
struct Placement {
  int32_t x = 0, y = 0;             // the data window's top-left pixel
  std::optional<PixelBox> display;  // nothing: the data window itself
};

// What the colour's file said of it, which an output of it says again.
struct ColourStorage {
  std::string layer;   // the layer of its channels (ViewLayer.Combined), empty for the unnamed one
  bool alpha = false;  // the fourth channel is its alpha, premultiplied into the colour; else 1
  PixelType type = PixelType::kFloat;               // half where every channel it was read from was
  std::shared_ptr<const ExrAttributes> attributes;  // an EXR file's; null for other formats
};

struct RgbaImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgba> pixels;
  Placement placement;
  ColourStorage storage;

  RgbaImage() = default;
  RgbaImage(uint32_t w, uint32_t h) : width(w), height(h), pixels(size_t{w} * h) {}
  Rgba& At(uint32_t x, uint32_t y) { return pixels[size_t{y} * width + x]; }
  const Rgba& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

// An image's pixels where they lie, and what its file said of them: an
// RgbaImage's, or a frame's colour or blur in the rows they share
// (frame_canvas.h), so that neither is copied to be checked or written.
struct RgbaView {
  uint32_t width = 0;
  uint32_t height = 0;
  const Rgba* pixels = nullptr;  // width x height, row-major
  Placement placement;
  ColourStorage storage;

  RgbaView() = default;
  RgbaView(const RgbaImage& image)  // NOLINT(google-explicit-constructor): an image is a view
      : width(image.width),
        height(image.height),
        pixels(image.pixels.data()),
        placement(image.placement),
        storage(image.storage) {}
  size_t size() const { return size_t{width} * height; }
  const Rgba& At(uint32_t x, uint32_t y) const { return pixels[size_t{y} * width + x]; }
};

struct ScalarImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> values;
  Placement placement;
  // The file stored integers, read here as 0..1: fine for device depth, but no
  // way to hold distances or radii in pixels.
  bool fromIntegers = false;

  ScalarImage() = default;
  ScalarImage(uint32_t w, uint32_t h) : width(w), height(h), values(size_t{w} * h) {}
  float& At(uint32_t x, uint32_t y) { return values[size_t{y} * width + x]; }
  float At(uint32_t x, uint32_t y) const { return values[size_t{y} * width + x]; }
};

// The first channels of every pixel in turn, channels floats a pixel (3 or
// 4): what the image module writes and encodes.
std::vector<float> Packed(const RgbaView& image, int channels);

}  // namespace lumisk_tool
