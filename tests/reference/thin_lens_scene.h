// A small CPU ray tracer of a thin-lens camera looking at fronto-parallel
// textured planes: the physical depth of field that a blur of a sharp image
// and its circle of confusion tries to approximate. It renders both the sharp
// image a renderer would hand the library and the image the lens really forms,
// deterministically, so tests can hold a blur against the physics.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace reference::thin_lens {

using Rgb = std::array<float, 3>;

struct RgbImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<Rgb> pixels;  // row-major, linear radiance

  const Rgb& At(uint32_t x, uint32_t y) const { return pixels[std::size_t{y} * width + x]; }
};

struct ScalarImage {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<float> values;  // row-major

  float At(uint32_t x, uint32_t y) const { return values[std::size_t{y} * width + x]; }
};

struct Mask {
  uint32_t width = 0;
  uint32_t height = 0;
  std::vector<uint8_t> inside;  // row-major, 1 inside, 0 outside

  bool At(uint32_t x, uint32_t y) const { return inside[std::size_t{y} * width + x] != 0; }
};

// Distances are in metres along the view axis; the focal length and the sensor
// width in millimetres. Pixels are square.
struct Camera {
  uint32_t width = 192;
  uint32_t height = 128;
  double focalLengthMm = 50.0;
  double fNumber = 2.0;
  double sensorWidthMm = 36.0;
  double focusDistance = 0.5;
};

// On every plane, positions are fractions of the image (x of its width, y of
// its height) and lengths fractions of its width, measured where the plane
// lands in the sharp image; so a scene keeps its look and its blur radii, in
// widths, at any resolution.

// Square cells, each channel of each cell drawn by a hash between low and high.
struct Texture {
  Rgb low{0.0f, 0.0f, 0.0f};
  Rgb high{1.0f, 1.0f, 1.0f};
  double cell = 4.0 / 192;
  uint32_t seed = 0;
};

// Covers the image left of edge, except for a circular hole.
struct ForegroundPlane {
  double distance = 0.19;
  double edge = 0.3;
  double holeX = 0.15;
  double holeY = 0.5;
  double holeRadius = 0.08;  // 0 for no hole
  Texture texture{{0.55f, 0.15f, 0.05f}, {0.95f, 0.7f, 0.2f}, 5.3 / 192, 1};
};

// At the camera's focus distance; covers the image left of edge.
struct FocusPlane {
  double edge = 0.72;
  // Cells under two pixels wide, so any blur of the in-focus plane shows.
  Texture texture{{0.05f, 0.1f, 0.2f}, {0.85f, 0.9f, 1.0f}, 1.7 / 192, 2};
};

// A small bright disc added to the far plane's texture, whose blurred image
// is the lens's point spread at that depth.
struct Highlight {
  double x = 0.86;
  double y = 0.5;
  double radius = 1.0 / 192;
  float radiance = 20.0f;  // added to every channel; 0 for none
};

// Covers everything behind the other two planes.
struct FarPlane {
  double distance = 2.0;
  Texture texture{{0.1f, 0.3f, 0.1f}, {0.4f, 0.7f, 0.3f}, 7.1 / 192, 3};
  Highlight highlight;
};

// The defaults give circles of confusion of about -12.1 pixels on the
// foreground, 0 on the focus plane and +5.6 on the far plane at 192 x 128.
struct Scene {
  Camera camera;
  ForegroundPlane foreground;
  FocusPlane focus;
  FarPlane far;
};

struct RenderSettings {
  uint32_t samplesPerPixel = 1024;  // for the lens-blurred image
  uint32_t seed = 0;                // another seed gives another, equally good, sample set
  uint32_t sharpSamplesPerAxis = 16;
  uint32_t threads = 0;  // 0 for one per hardware thread; the result does not depend on it
};

struct Render {
  // Each pixel's area seen through the lens centre, on a fixed regular grid
  // of sample points: the anti-aliased image a renderer would produce.
  RgbImage sharp;
  ScalarImage depth;  // of the plane seen through the pixel's centre
  ScalarImage coc;    // CocRadiusPixels of depth
  // Each pixel's area seen through the whole aperture.
  RgbImage blurred;
};

// The radius in pixels, half the thin lens's circle of confusion on a sensor
// camera.width pixels wide: 0 on the focus plane, negative in front of it.
double CocRadiusPixels(const Camera& camera, double distance);

// Renders the scene; the planes may be at any distances beyond the focal length.
Render RenderScene(const Scene& scene, const RenderSettings& settings = {});

// The pixels whose centre sees the foreground in the sharp image.
Mask ForegroundMask(const Scene& scene, const Render& render);

// The pixels within radius of the boundary of region, on either side of it.
Mask BandAround(const Mask& region, double radius);

// The pixels within the foreground's |coc| of its silhouette in the sharp image:
// where its blur mixes with what lies behind it.
Mask ForegroundBand(const Scene& scene, const Render& render);

// The peak signal-to-noise ratio in dB over the pixels inside mask, on display
// values: each channel clamped to 0..1 and encoded with gamma 1/2.2, as the
// library's output is; infinite for identical images, NaN for an empty mask.
double DisplayPsnr(const RgbImage& a, const RgbImage& b, const Mask& mask);

// A mask of the whole image.
Mask FullMask(uint32_t width, uint32_t height);

}  // namespace reference::thin_lens
