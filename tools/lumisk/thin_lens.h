// The circle of confusion of a thin lens, computed on the CPU from a depth
// image: how far each pixel's point is from the focus plane, as a blur radius
// in pixels.
#pragma once

#include <cstdint>
#include <string>

#include "image.h"

namespace lumisk_tool {

// Distances are in metres; the focal length and the sensor width in millimetres.
struct Lens {
  double focusDistance = 0.0;
  double fNumber = 2.0;
  double focalLengthMm = 50.0;
  double sensorWidthMm = 36.0;
};

enum class DepthEncoding {
  kLinear,      // distance along the view axis, in metres
  kNdc,         // Direct3D device depth: 0 at the near plane, 1 at the far plane
  kReversedNdc  // reversed device depth: 1 at the near plane, 0 at the far plane
};

struct DepthStorage {
  DepthEncoding encoding = DepthEncoding::kLinear;
  double nearPlane = 0.0;  // device depth only; the far plane may be infinite
  double farPlane = 0.0;
};

// The view-axis distance of one stored depth value; NaN when the value lies
// outside what the encoding can store (a distance not above 0, a device depth
// outside 0..1).
double DistanceFromDepth(double stored, const DepthStorage& storage);

// The radius in pixels, half the thin lens's circle of confusion on a sensor
// imageWidth pixels wide: 0 on the focus plane, negative in front of it.
double CocRadiusPixels(double distance, const Lens& lens, uint32_t imageWidth);

// The circle of confusion of every pixel of a depth image read from depthPath;
// throws BadInput naming the file and the first pixel that holds no depth.
ScalarImage CocFromDepth(const ScalarImage& depth, const std::string& depthPath, const Lens& lens,
                         const DepthStorage& storage);

}  // namespace lumisk_tool
