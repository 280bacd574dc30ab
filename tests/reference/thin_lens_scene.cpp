#include "thin_lens_scene.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <stdexcept>
#include <thread>

namespace reference::thin_lens {
namespace {

// A disc in the sharp image's pixels.
struct Disc {
  double x = 0.0;
  double y = 0.0;
  double radius = 0.0;

  bool Contains(double px, double py) const {
    const double dx = px - x;
    const double dy = py - y;
    return dx * dx + dy * dy < radius * radius;
  }
};

// A light on a plane, in the sharp image's pixels.
struct Spot {
  Disc disc;
  float radiance = 0.0f;
};

// One plane in the sharp image's pixel units.
struct Plane {
  double distance = 0.0;
  // Covers fromX <= x < toX, outside the hole and inside the extent.
  double fromX = -std::numeric_limits<double>::infinity();
  double toX = std::numeric_limits<double>::infinity();
  Disc hole;                                                       // radius 0 for none
  Disc extent{0.0, 0.0, std::numeric_limits<double>::infinity()};  // a lamp's disc; all for a wall
  Texture texture;
  double cell = 1.0;
  std::vector<Spot> lights;

  bool Covers(double x, double y) const {
    return x >= fromX && x < toX && !hole.Contains(x, y) && extent.Contains(x, y);
  }
};

struct Hit {
  const Plane* plane = nullptr;
  double x = 0.0;  // where on the plane, in its sharp-image pixels
  double y = 0.0;
};

// The scene as the tracer sees it: planes nearest first, and the optics.
struct Setup {
  Camera camera;
  std::vector<Plane> planes;
  double width = 0.0;
  double height = 0.0;
  double focus = 0.0;
  double metresPerPixelAtFocus = 0.0;
  double apertureRadius = 0.0;  // metres
};

// A well-mixing 32-bit integer hash (lowbias32).
uint32_t Hash(uint32_t v) {
  v ^= v >> 16;
  v *= 0x7feb352dU;
  v ^= v >> 15;
  v *= 0x846ca68bU;
  v ^= v >> 16;
  return v;
}

uint32_t Hash(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
  return Hash(a ^ Hash(b ^ Hash(c ^ Hash(d))));
}

double Unit(uint32_t bits) {
  return (bits >> 8) * (1.0 / 16777216.0);
}

Plane PlaneInPixels(double distance, double edge, const Texture& texture, double width) {
  Plane plane;
  plane.distance = distance;
  plane.toX = edge * width;
  plane.texture = texture;
  plane.cell = texture.cell * width;
  return plane;
}

Spot SpotInPixels(const Light& light, double width, double height) {
  return {{light.x * width, light.y * height, light.radius * width}, light.radiance};
}

// The camera and the optics every plane is traced with; no planes yet.
Setup OpticsFor(const Camera& camera) {
  const double focal = camera.focalLengthMm * 1e-3;
  if (camera.width == 0 || camera.height == 0 || !(camera.focusDistance > focal))
    throw std::invalid_argument("thin lens scene: empty image or focused within the focal length");
  Setup setup;
  setup.camera = camera;
  setup.width = camera.width;
  setup.height = camera.height;
  setup.focus = camera.focusDistance;
  // The focus plane is the sensor's conjugate: magnified by (s - f) / f.
  setup.metresPerPixelAtFocus =
      camera.sensorWidthMm * 1e-3 / camera.width * (camera.focusDistance - focal) / focal;
  setup.apertureRadius = 0.5 * focal / camera.fNumber;
  return setup;
}

// Sorts the planes nearest first, after checking that each lies beyond the focal length.
void Arrange(Setup& setup) {
  const double focal = setup.camera.focalLengthMm * 1e-3;
  for (const Plane& plane : setup.planes)
    if (!(plane.distance > focal))
      throw std::invalid_argument("thin lens scene: a plane within the focal length");
  std::stable_sort(setup.planes.begin(), setup.planes.end(),
                   [](const Plane& a, const Plane& b) { return a.distance < b.distance; });
}

Setup SetupFor(const Scene& scene) {
  Setup setup = OpticsFor(scene.camera);
  const double inf = std::numeric_limits<double>::infinity();
  Plane foreground = PlaneInPixels(scene.foreground.distance, scene.foreground.edge,
                                   scene.foreground.texture, setup.width);
  foreground.hole = {scene.foreground.holeX * setup.width, scene.foreground.holeY * setup.height,
                     scene.foreground.holeRadius * setup.width};
  Plane far = PlaneInPixels(scene.far.distance, inf, scene.far.texture, setup.width);
  const Highlight& highlight = scene.far.highlight;
  far.lights.push_back(SpotInPixels(
      {highlight.x, highlight.y, highlight.radius, highlight.radiance}, setup.width, setup.height));
  setup.planes = {
      foreground,
      PlaneInPixels(scene.camera.focusDistance, scene.focus.edge, scene.focus.texture, setup.width),
      far};
  Arrange(setup);
  return setup;
}

Plane WallInPixels(const Wall& wall, double width) {
  Plane plane =
      PlaneInPixels(wall.distance, std::numeric_limits<double>::infinity(), wall.texture, width);
  (wall.side == Side::kLeft ? plane.toX : plane.fromX) = wall.edge * width;
  return plane;
}

// A lamp is a plane of its own colour that covers its disc alone.
Plane LampInPixels(const Lamp& lamp, double width, double height) {
  const float radiance = lamp.light.radiance;
  Plane plane;
  plane.distance = lamp.distance;
  plane.extent = SpotInPixels(lamp.light, width, height).disc;
  plane.texture = {{radiance, radiance, radiance}, {radiance, radiance, radiance}, 1.0, 0};
  plane.cell = width;
  return plane;
}

Setup SetupFor(const LightsScene& scene) {
  Setup setup = OpticsFor(scene.camera);
  const double inf = std::numeric_limits<double>::infinity();
  Plane far = PlaneInPixels(scene.farDistance, inf, scene.farTexture, setup.width);
  for (const Light& light : scene.farLights)
    far.lights.push_back(SpotInPixels(light, setup.width, setup.height));
  setup.planes = {WallInPixels(scene.near, setup.width), WallInPixels(scene.focus, setup.width),
                  far};
  for (const Lamp& lamp : scene.lamps)
    setup.planes.push_back(LampInPixels(lamp, setup.width, setup.height));
  Arrange(setup);
  return setup;
}

Rgb Shade(const Hit& hit) {
  const Plane& plane = *hit.plane;
  const auto cellX = static_cast<uint32_t>(static_cast<int64_t>(std::floor(hit.x / plane.cell)));
  const auto cellY = static_cast<uint32_t>(static_cast<int64_t>(std::floor(hit.y / plane.cell)));
  // Ten bits of one hash per channel: ample levels for a texture.
  const uint32_t bits = Hash(cellX ^ Hash(cellY ^ Hash(plane.texture.seed)));
  Rgb colour;
  for (uint32_t c = 0; c < 3; ++c) {
    const float t = static_cast<float>((bits >> (10 * c)) & 1023u) / 1023.0f;
    colour[c] = plane.texture.low[c] + (plane.texture.high[c] - plane.texture.low[c]) * t;
  }
  for (const Spot& light : plane.lights)
    if (light.disc.Contains(hit.x, hit.y))
      for (float& channel : colour) channel += light.radiance;
  return colour;
}

// The ray from the sensor point imaged at pixel position (px, py) through the
// lens point (lensX, lensY) (metres, on the lens plane z = 0) passes through
// that point's conjugate on the focus plane; the first plane that covers the
// place where it crosses is the one it sees. Each plane is addressed in the
// sharp image's pixels: where the crossing point projects through the lens centre.
Hit Trace(const Setup& setup, double px, double py, double lensX, double lensY) {
  const double focusX = (px - 0.5 * setup.width) * setup.metresPerPixelAtFocus;
  const double focusY = (py - 0.5 * setup.height) * setup.metresPerPixelAtFocus;
  for (const Plane& plane : setup.planes) {
    const double along = plane.distance / setup.focus;
    const double worldX = lensX + (focusX - lensX) * along;
    const double worldY = lensY + (focusY - lensY) * along;
    const double toPixels = 1.0 / (along * setup.metresPerPixelAtFocus);
    const double x = worldX * toPixels + 0.5 * setup.width;
    const double y = worldY * toPixels + 0.5 * setup.height;
    if (plane.Covers(x, y)) return {&plane, x, y};
  }
  return {};  // unreachable: the far plane covers everything
}

// Shirley and Chiu's concentric map: keeps the square's stratification on the disc.
std::array<double, 2> ConcentricDisc(double u, double v) {
  const double a = 2.0 * u - 1.0;
  const double b = 2.0 * v - 1.0;
  if (a == 0.0 && b == 0.0) return {0.0, 0.0};
  constexpr double kQuarter = std::numbers::pi / 4.0;
  if (std::abs(a) > std::abs(b))
    return {a * std::cos(kQuarter * b / a), a * std::sin(kQuarter * b / a)};
  return {b * std::cos(2.0 * kQuarter - kQuarter * a / b),
          b * std::sin(2.0 * kQuarter - kQuarter * a / b)};
}

// The first four Sobol dimensions, from Joe and Kuo's primitive polynomials
// (degree, coefficients, initial direction numbers): their points are
// stratified jointly in all four dimensions at every power-of-two count.
struct SobolPolynomial {
  uint32_t degree;
  uint32_t coefficients;
  std::array<uint32_t, 3> initial;
};
constexpr std::array<SobolPolynomial, 3> kSobolPolynomials{
    {{1, 0, {1, 0, 0}}, {2, 1, {1, 3, 0}}, {3, 1, {1, 3, 1}}}};

using Directions = std::array<std::array<uint32_t, 32>, 4>;

constexpr Directions SobolDirections() {
  Directions v{};
  for (uint32_t k = 0; k < 32; ++k) v[0][k] = 1u << (31 - k);
  for (uint32_t d = 1; d < 4; ++d) {
    const SobolPolynomial& p = kSobolPolynomials[d - 1];
    for (uint32_t k = 0; k < 32; ++k) {
      if (k < p.degree) {
        v[d][k] = p.initial[k] << (31 - k);
        continue;
      }
      v[d][k] = v[d][k - p.degree] ^ (v[d][k - p.degree] >> p.degree);
      for (uint32_t j = 1; j < p.degree; ++j)
        if ((p.coefficients >> (p.degree - 1 - j)) & 1u) v[d][k] ^= v[d][k - j];
    }
  }
  return v;
}
constexpr Directions kSobolDirections = SobolDirections();

uint32_t Sobol(uint32_t index, uint32_t dimension) {
  uint32_t value = 0;
  for (uint32_t bit = 0; index != 0; ++bit, index >>= 1)
    if (index & 1u) value ^= kSobolDirections[dimension][bit];
  return value;
}

uint32_t ReverseBits(uint32_t v) {
  v = ((v >> 1) & 0x55555555u) | ((v & 0x55555555u) << 1);
  v = ((v >> 2) & 0x33333333u) | ((v & 0x33333333u) << 2);
  v = ((v >> 4) & 0x0f0f0f0fu) | ((v & 0x0f0f0f0fu) << 4);
  v = ((v >> 8) & 0x00ff00ffu) | ((v & 0x00ff00ffu) << 8);
  return (v >> 16) | (v << 16);
}

// A hash-based nested uniform (Owen) scramble after Laine and Karras and
// Burley: each bit flips by a hash of the bits above it, which keeps the
// stratification and makes each pixel's points an independent random set.
uint32_t OwenScramble(uint32_t v, uint32_t seed) {
  v = ReverseBits(v);
  v += seed;
  v ^= v * 0x6c50b47cu;
  v ^= v * 0xb82f1e52u;
  v ^= v * 0xc7afe638u;
  v ^= v * 0x8d22f6e6u;
  return ReverseBits(v);
}

// Sample n of a pixel's four-dimensional Sobol set scrambled by one seed per
// dimension: another pixel or seed scrambles it differently, so their errors
// are independent.
std::array<double, 4> SobolSample(uint32_t n, const std::array<uint32_t, 4>& seeds) {
  std::array<double, 4> u;
  for (uint32_t d = 0; d < 4; ++d) u[d] = Unit(OwenScramble(Sobol(n, d), seeds[d]));
  return u;
}

// Sums in double: in float, thousands of samples would round away more than the noise.
struct RgbSum {
  std::array<double, 3> value{0.0, 0.0, 0.0};
  void Add(const Rgb& colour) {
    for (uint32_t c = 0; c < 3; ++c) value[c] += colour[c];
  }
  Rgb Mean(uint32_t count) const {
    Rgb out;
    for (uint32_t c = 0; c < 3; ++c) out[c] = static_cast<float>(value[c] / count);
    return out;
  }
};

void RenderPixel(const Setup& setup, const RenderSettings& settings, uint32_t x, uint32_t y,
                 Render& render) {
  const size_t index = size_t{y} * render.sharp.width + x;

  const Hit centre = Trace(setup, x + 0.5, y + 0.5, 0.0, 0.0);
  render.depth.values[index] = static_cast<float>(centre.plane->distance);
  render.coc.values[index] =
      static_cast<float>(CocRadiusPixels(setup.camera, centre.plane->distance));

  const uint32_t grid = settings.sharpSamplesPerAxis;
  RgbSum sharp;
  for (uint32_t j = 0; j < grid; ++j)
    for (uint32_t i = 0; i < grid; ++i)
      sharp.Add(Shade(Trace(setup, x + (i + 0.5) / grid, y + (j + 0.5) / grid, 0.0, 0.0)));
  render.sharp.pixels[index] = sharp.Mean(grid * grid);

  std::array<uint32_t, 4> seeds;
  for (uint32_t d = 0; d < 4; ++d) seeds[d] = Hash(x, y, settings.seed, d);
  RgbSum blurred;
  for (uint32_t n = 0; n < settings.samplesPerPixel; ++n) {
    const std::array<double, 4> u = SobolSample(n, seeds);
    const auto lens = ConcentricDisc(u[2], u[3]);
    blurred.Add(Shade(Trace(setup, x + u[0], y + u[1], lens[0] * setup.apertureRadius,
                            lens[1] * setup.apertureRadius)));
  }
  render.blurred.pixels[index] = blurred.Mean(settings.samplesPerPixel);
}

template <typename Image>
Image Sized(uint32_t width, uint32_t height) {
  Image image;
  image.width = width;
  image.height = height;
  return image;
}

Render RenderSetup(const Setup& setup, const RenderSettings& settings) {
  if (settings.samplesPerPixel == 0 || settings.sharpSamplesPerAxis == 0)
    throw std::invalid_argument("thin lens scene: no samples");
  const uint32_t width = setup.camera.width;
  const uint32_t height = setup.camera.height;
  Render render{Sized<RgbImage>(width, height), Sized<ScalarImage>(width, height),
                Sized<ScalarImage>(width, height), Sized<RgbImage>(width, height)};
  const size_t count = size_t{width} * height;
  render.sharp.pixels.resize(count);
  render.blurred.pixels.resize(count);
  render.depth.values.resize(count);
  render.coc.values.resize(count);

  const uint32_t threads = std::clamp<uint32_t>(
      settings.threads ? settings.threads : std::thread::hardware_concurrency(), 1, height);
  // Rows interleave over the threads so each gets a share of the costly ones;
  // every pixel is written by one thread from its own samples only.
  std::vector<std::jthread> workers;
  for (uint32_t t = 0; t < threads; ++t)
    workers.emplace_back([&, t] {
      for (uint32_t y = t; y < height; y += threads)
        for (uint32_t x = 0; x < width; ++x) RenderPixel(setup, settings, x, y, render);
    });
  workers.clear();  // joins
  return render;
}

}  // namespace

double CocRadiusPixels(const Camera& camera, double distance) {
  const double focal = camera.focalLengthMm * 1e-3;
  const double apertureDiameter = focal / camera.fNumber;
  // A point at distance z focuses where its cone through the aperture, cut by
  // the focus plane s, is a disc of diameter aperture * |1 - s / z|; the lens
  // images that plane on the sensor at f / (s - f).
  const double onFocusPlane = apertureDiameter * (1.0 - camera.focusDistance / distance);
  const double onSensor = onFocusPlane * focal / (camera.focusDistance - focal);
  const double pixelsPerMetre = camera.width / (camera.sensorWidthMm * 1e-3);
  return 0.5 * onSensor * pixelsPerMetre;
}

Render RenderScene(const Scene& scene, const RenderSettings& settings) {
  return RenderSetup(SetupFor(scene), settings);
}

Render RenderScene(const LightsScene& scene, const RenderSettings& settings) {
  return RenderSetup(SetupFor(scene), settings);
}

Mask PlaneMask(const Render& render, double distance) {
  Mask mask = Sized<Mask>(render.depth.width, render.depth.height);
  const auto plane = static_cast<float>(distance);
  for (float depth : render.depth.values) mask.inside.push_back(depth == plane ? 1 : 0);
  return mask;
}

Mask ForegroundMask(const Scene& scene, const Render& render) {
  return PlaneMask(render, scene.foreground.distance);
}

Mask ForegroundBand(const Scene& scene, const Render& render) {
  return BandAround(ForegroundMask(scene, render),
                    std::abs(CocRadiusPixels(scene.camera, scene.foreground.distance)));
}

Mask SilhouetteBand(const LightsScene& scene, const Render& render) {
  return BandAround(PlaneMask(render, scene.near.distance),
                    std::abs(CocRadiusPixels(scene.camera, scene.near.distance)));
}

}  // namespace reference::thin_lens
