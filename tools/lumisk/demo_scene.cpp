/*
 * Ray-casts a fixed scene into linear colour and depth. RenderDemoScene sends rays through each
 * pixel to Shade, which asks Trace for the nearest hit, falls back to the wall, and lights
 * surfaces with sky and sun, using Trace again for shadows. Camera rays keep z = 1 and are not
 * normalised, so their ray parameter is the view-axis distance and serves directly as depth.
 * Nothing is random: the same size gives the same scene.
 */
#include "demo_scene.h"

#include <array>
#include <cmath>
#include <limits>

namespace lumisk_tool {
namespace {

struct Vec {
  double x, y, z;
};
Vec operator+(Vec a, Vec b) {
  return {a.x + b.x, a.y + b.y, a.z + b.z};
}
Vec operator-(Vec a, Vec b) {
  return {a.x - b.x, a.y - b.y, a.z - b.z};
}
Vec operator*(Vec a, double s) {
  return {a.x * s, a.y * s, a.z * s};
}
Vec operator*(Vec a, Vec b) {
  return {a.x * b.x, a.y * b.y, a.z * b.z};
}
double Dot(Vec a, Vec b) {
  return a.x * b.x + a.y * b.y + a.z * b.z;
}
Vec Normalised(Vec a) {
  return a * (1.0 / std::sqrt(Dot(a, a)));
}

constexpr double kNoHit = std::numeric_limits<double>::infinity();
constexpr double kCameraHeight = 0.35;
constexpr double kWallDistance = 30.0;
const Vec kCamera = {0.0, kCameraHeight, 0.0};
const Vec kToSun = Normalised({-0.6, 0.9, -0.5});
const Vec kSunLight = {1.3, 1.15, 0.95};
const Vec kSkyLight = {0.10, 0.13, 0.22};

enum class Pattern { kStripes, kFineChecks, kPlain, kLight };

struct Sphere {
  Vec centre;
  double radius;
  Vec colour;
  Pattern pattern;
};

// Near, in focus at 4 m, and behind; the tiny emissive ones are lights.
const std::array<Sphere, 11> kSpheres = {{
    {{-0.26, 0.26, 1.6}, 0.06, {0.80, 0.12, 0.08}, Pattern::kStripes},
    {{0.05, 0.27, 4.0}, 0.27, {0.85, 0.80, 0.70}, Pattern::kFineChecks},
    {{-0.52, 0.15, 4.2}, 0.15, {0.15, 0.45, 0.80}, Pattern::kStripes},
    {{0.95, 0.45, 8.0}, 0.45, {0.20, 0.65, 0.25}, Pattern::kStripes},
    {{-1.9, 0.7, 14.0}, 0.7, {0.75, 0.55, 0.15}, Pattern::kPlain},
    {{2.8, 1.0, 20.0}, 1.0, {0.55, 0.25, 0.65}, Pattern::kFineChecks},
    {{0.10, 0.44, 1.3}, 0.002, {9.0, 7.0, 4.0}, Pattern::kLight},
    {{0.17, 0.41, 1.3}, 0.002, {4.0, 7.0, 9.0}, Pattern::kLight},
    {{0.23, 0.46, 1.3}, 0.002, {9.0, 9.0, 9.0}, Pattern::kLight},
    {{-0.20, 0.52, 4.0}, 0.004, {12.0, 11.0, 9.0}, Pattern::kLight},
    {{0.55, 0.30, 6.0}, 0.006, {12.0, 5.0, 2.0}, Pattern::kLight},
}};

struct Hit {
  double t = kNoHit;  // along a ray whose direction has z = 1: the view-axis distance
  Vec point{}, normal{};
  const Sphere* sphere = nullptr;
};

void HitSphere(const Sphere& s, Vec origin, Vec direction, Hit& hit) {
  const Vec o = origin - s.centre;
  const double a = Dot(direction, direction), b = Dot(o, direction);
  const double c = Dot(o, o) - s.radius * s.radius;
  const double discriminant = b * b - a * c;
  if (discriminant < 0.0) return;
  const double t = (-b - std::sqrt(discriminant)) / a;
  // Only the nearer root is tried, so a ray that starts inside a sphere does not hit it. Comparing
  // with hit.t keeps the nearest hit whatever the order of the spheres.
  if (t <= 1e-6 || t >= hit.t) return;
  hit.t = t;
  hit.point = origin + direction * t;
  hit.normal = (hit.point - s.centre) * (1.0 / s.radius);
  hit.sphere = &s;
}

Hit Trace(Vec origin, Vec direction) {
  Hit hit;
  // The floor is the plane y = 0 and goes first, so that spheres must be nearer to replace it.
  // From a height of 0.35 with direction.y = -0.1 it is hit at t = 3.5; level or rising rays miss
  // it and keep kNoHit.
  if (direction.y < 0.0) {
    hit.t = -origin.y / direction.y;
    hit.point = origin + direction * hit.t;
    hit.normal = {0.0, 1.0, 0.0};
  }
  for (const Sphere& s : kSpheres) HitSphere(s, origin, direction, hit);
  return hit;
}

bool InShadow(Vec point) {
  // The small step towards the sun keeps the surface from shadowing itself through rounding. The
  // sun direction rises, so this ray cannot meet the floor.
  const Hit blocker = Trace(point + kToSun * 1e-4, kToSun);
  return blocker.sphere && blocker.sphere->pattern != Pattern::kLight;
}

// Checks of 25 cm with a grid of fine lines every 2.5 cm, a few pixels apart at the focus.
Vec FloorColour(Vec p) {
  // floor, not a plain cast, keeps the checks even across zero, where truncation would make one of
  // double width. At x = -0.1, z = 4.1 the cells are -1 and 16, their sum 15 is odd, and the check
  // is dark.
  const bool dark = (int(std::floor(p.x * 4.0)) + int(std::floor(p.z * 4.0))) & 1;
  Vec colour = dark ? Vec{0.18, 0.17, 0.16} : Vec{0.55, 0.52, 0.47};
  const double u = p.x * 40.0 - std::floor(p.x * 40.0), v = p.z * 40.0 - std::floor(p.z * 40.0);
  if (u < 0.12 || v < 0.12) colour = colour * 0.55;
  return colour;
}

Vec SphereColour(const Sphere& s, Vec normal) {
  // Longitude is 0 where the normal points back along -z, towards the camera's side.
  const double latitude = std::asin(normal.y), longitude = std::atan2(normal.x, -normal.z);
  switch (s.pattern) {
    case Pattern::kStripes: return std::sin(latitude * 14.0) > 0.0 ? s.colour : s.colour * 0.35;
    case Pattern::kFineChecks: {
      const bool odd = (int(std::floor(latitude * 16.0)) + int(std::floor(longitude * 16.0))) & 1;
      return odd ? s.colour * 0.3 : s.colour;
    }
    case Pattern::kPlain:
    case Pattern::kLight: return s.colour;
  }
  return s.colour;
}

// A dark wall far behind, with rows of small window lights.
Vec WallColour(Vec direction) {
  // With direction.z = 1 this is the point where the ray meets the wall plane. Shade calls this
  // for rays that pass above the floor there, so p.y is positive.
  const Vec p = kCamera + direction * kWallDistance;
  const Vec dusk = Vec{0.02, 0.03, 0.07} + Vec{0.05, 0.04, 0.08} * std::min(1.0, p.y / 8.0);
  // Every other row of windows is shifted by half a column, as in brickwork, because whole steps
  // of the shift do not change cu.
  const double column = p.x / 1.1 + 0.5 * std::floor(p.y / 1.4), row = p.y / 1.4;
  const double cu = column - std::floor(column), rv = row - std::floor(row);
  // An arbitrary but fixed choice of lit windows: column 2, row 2 gives 20 % 5 = 0 and is lit;
  // column 1, row 2 gives 13 % 5 = 3 and is not.
  const bool lit = ((int(std::floor(column)) * 7 + int(std::floor(row)) * 3) % 5) < 2;
  if (lit && row > 1.0 && std::fabs(cu - 0.5) < 0.03 && std::fabs(rv - 0.5) < 0.025)
    return {14.0, 10.0, 5.0};
  return dusk;
}

struct Sample {
  Vec colour;
  double depth;
};

Sample Shade(Vec direction) {
  const Hit hit = Trace(kCamera, direction);
  // The wall is not part of Trace, so a floor hit farther than it, or no hit at all, is replaced
  // here.
  if (hit.t == kNoHit || hit.t > kWallDistance) return {WallColour(direction), kWallDistance};
  // Lights show their own colour without shading, but at their own depth, so they blur according
  // to their distance.
  if (hit.sphere && hit.sphere->pattern == Pattern::kLight) return {hit.sphere->colour, hit.t};
  const Vec albedo = hit.sphere ? SphereColour(*hit.sphere, hit.normal) : FloorColour(hit.point);
  const double sun = InShadow(hit.point) ? 0.0 : std::max(0.0, Dot(hit.normal, kToSun));
  Vec light = kSkyLight + kSunLight * sun;
  Vec colour = albedo * light;
  if (hit.sphere && sun > 0.0) {
    // A small sharp highlight: one more bright point for the footprints to show.
    const Vec halfway = Normalised(kToSun - Normalised(direction));
    // The power makes the highlight tight: at a cosine of 0.99 it has already dropped to about
    // 0.018 of its peak.
    colour = colour + kSunLight * (3.0 * std::pow(std::max(0.0, Dot(hit.normal, halfway)), 400.0));
  }
  return {colour, hit.t};
}

}  // namespace

DemoScene RenderDemoScene(uint32_t width, uint32_t height) {
  DemoScene scene;
  scene.lens = {4.0, 1.4, 85.0, 36.0};
  scene.colour = RgbaImage(width, height);
  scene.depth = ScalarImage(width, height);
  // Half the view at distance 1: 0.5 * 36 / 85 is about 0.212, and 0.119 for the height at 640 x
  // 360.
  const double halfWidth = 0.5 * scene.lens.sensorWidthMm / scene.lens.focalLengthMm;
  const double halfHeight = halfWidth * height / width;
  constexpr int kSamples = 3;  // per axis, to keep the fine texture from aliasing
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      Vec sum{0.0, 0.0, 0.0};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (x + (sx + 0.5) / kSamples) / width * 2.0 - 1.0;
          // v is flipped because row 0 is the top of the image while y points up in the scene.
          const double v = 1.0 - (y + (sy + 0.5) / kSamples) / height * 2.0;
          sum = sum + Shade({u * halfWidth, v * halfHeight, 1.0}).colour;
        }
      const double u = (x + 0.5) / width * 2.0 - 1.0, v = 1.0 - (y + 0.5) / height * 2.0;
      const Vec mean = sum * (1.0 / (kSamples * kSamples));
      scene.colour.At(x, y) = {float(mean.x), float(mean.y), float(mean.z), 1.0f};
      // Depth comes from the centre ray alone: averaging across an edge between 4 m and 30 m would
      // give a distance at which nothing stands.
      scene.depth.At(x, y) = float(Shade({u * halfWidth, v * halfHeight, 1.0}).depth);
    }
  return scene;
}

}  // namespace lumisk_tool
