// A small CPU ray tracer of a thin-lens camera looking at fronto-parallel
// textured planes: the physical depth of field that a blur of a sharp image
// and its circle of confusion tries to approximate. It renders both the sharp
// image a renderer would hand the library and the image the lens really forms,
// deterministically, so tests can hold a blur against the physics.
#pragma once

#include <cstdint>
#include <vector>

#include "lens_images.h"
#include "lens_scores.h"

namespace reference::thin_lens {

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

// The scene of lights at depth edges. A wall covers the image on one side of
// a vertical edge.
enum class Side { kLeft, kRight };

struct Wall {
  double distance = 1.0;
  double edge = 0.5;
  Side side = Side::kLeft;
  Texture texture;
};

// A bright disc; on a wall its radiance is added to every channel of the
// wall's texture.
struct Light {
  double x = 0.5;
  double y = 0.5;
  double radius = 1.5 / 256;
  float radiance = 20.0f;
};

// A flat disc of light facing the camera, alone at its own distance: its
// pinhole-sharp edge pixels mix it with what lies behind, whose depth their
// centres see.
struct Lamp {
  double distance = 1.0;
  Light light;
};

// Lights behind a near wall's edge, whose bokeh the edge cuts into a D, and
// one behind the in-focus wall's edge; lamps floating before the far wall, in
// focus, in front of the focus plane and behind it; and one light on the far
// wall clear of every edge. The defaults give circles of confusion of about
// -14.8 pixels on the near wall, 0 on the focus wall and +9.3 on the far wall
// at 256 x 160; the near wall's edge lies at x = 76.8 and the focus wall's at
// x = 179.2.
struct LightsScene {
  Camera camera{.width = 256, .height = 160};
  Wall near{0.2, 0.3, Side::kLeft, {{0.3f, 0.18f, 0.1f}, {0.7f, 0.5f, 0.3f}, 6.0 / 256, 11}};
  Wall focus{0.5, 0.7, Side::kRight, {{0.05f, 0.1f, 0.2f}, {0.6f, 0.7f, 0.9f}, 1.7 / 256, 12}};
  // Covers everything behind the rest.
  double farDistance = 8.0;
  Texture farTexture{{0.04f, 0.06f, 0.04f}, {0.3f, 0.35f, 0.25f}, 9.0 / 256, 13};
  // Behind the near edge at 3.5, 6, 9.5 and 14 pixels in the sharp image,
  // behind the focus edge at 4 pixels, and clear of both.
  std::vector<Light> farLights{
      {80.3 / 256, 0.14, 3.0 / 256, 12.0f}, {82.8 / 256, 0.38, 3.2 / 256, 8.0f},
      {86.3 / 256, 0.62, 3.4 / 256, 5.0f},  {90.8 / 256, 0.86, 2.8 / 256, 15.0f},
      {175.2 / 256, 0.3, 2.8 / 256, 10.0f}, {152.3 / 256, 0.84, 3.2 / 256, 8.0f}};
  // In focus, in front of the focus plane (coc about -6.6) and behind it
  // (about +4.9).
  std::vector<Lamp> lamps{{0.5, {113.4 / 256, 0.22, 1.7 / 256, 30.0f}},
                          {0.5, {131.7 / 256, 0.76, 2.4 / 256, 12.0f}},
                          {0.3, {124.6 / 256, 0.5, 3.5 / 256, 15.0f}},
                          {1.0, {150.2 / 256, 0.27, 3.2 / 256, 9.0f}}};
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
Render RenderScene(const LightsScene& scene, const RenderSettings& settings = {});

// The pixels whose centre sees the foreground in the sharp image.
Mask ForegroundMask(const Scene& scene, const Render& render);

// The pixels within the foreground's |coc| of its silhouette in the sharp image:
// where its blur mixes with what lies behind it.
Mask ForegroundBand(const Scene& scene, const Render& render);

// The pixels whose centre sees the plane at distance in the sharp image.
Mask PlaneMask(const Render& render, double distance);

// The pixels within the near wall's |coc| of its edge in the sharp image.
Mask SilhouetteBand(const LightsScene& scene, const Render& render);

}  // namespace reference::thin_lens
