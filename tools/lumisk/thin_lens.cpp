/*
 * Turns a depth image into signed blur radii pixel by pixel: each stored value is decoded to a
 * view-axis distance in metres, which then goes through the thin-lens formula. A NaN distance
 * marks a value the encoding cannot hold; the image pass turns it into an error, so no partial
 * result is returned.
 */
#include "thin_lens.h"

#include <cmath>
#include <limits>
#include <sstream>

#include "tool_error.h"

namespace lumisk_tool {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Inverts the perspective depth d = far (z - near) / (z (far - near)), which
// maps near to 0 and far to 1; an infinite far plane makes it d = 1 - near / z.
double DistanceFromNdc(double d, double nearPlane, double farPlane) {
  // The general formula would give infinity over infinity, a NaN; this limit sends d = 1 to
  // infinity.
  if (std::isinf(farPlane)) return nearPlane / (1.0 - d);
  return nearPlane * farPlane / (farPlane - d * (farPlane - nearPlane));
}

std::string DescribeValue(DepthEncoding encoding) {
  return encoding == DepthEncoding::kLinear ? "not a distance above 0"
                                            : "not a device depth from 0 to 1";
}

}  // namespace

double DistanceFromDepth(double stored, const DepthStorage& storage) {
  switch (storage.encoding) {
    case DepthEncoding::kLinear: return stored > 0.0 ? stored : kNaN;
    case DepthEncoding::kNdc:
      // Negated so that a NaN, which fails both comparisons, is refused too.
      if (!(stored >= 0.0 && stored <= 1.0)) return kNaN;
      return DistanceFromNdc(stored, storage.nearPlane, storage.farPlane);
    case DepthEncoding::kReversedNdc:
      if (!(stored >= 0.0 && stored <= 1.0)) return kNaN;
      return DistanceFromNdc(1.0 - stored, storage.nearPlane, storage.farPlane);
  }
  return kNaN;
}

double CocRadiusPixels(double distance, const Lens& lens, uint32_t imageWidth) {
  const double focal = lens.focalLengthMm * 1e-3;
  const double aperture = focal / lens.fNumber;
  // Diameter on the sensor: aperture × magnification × relative defocus.
  const double magnification = focal / (lens.focusDistance - focal);
  const double defocus = std::isinf(distance) ? 1.0 : 1.0 - lens.focusDistance / distance;
  const double diameter = aperture * magnification * defocus;
  const double pixelsPerMetre = imageWidth / (lens.sensorWidthMm * 1e-3);
  return 0.5 * diameter * pixelsPerMetre;
}

ScalarImage CocFromDepth(const ScalarImage& depth, const std::string& depthPath, const Lens& lens,
                         const DepthStorage& storage) {
  if (depth.fromIntegers && storage.encoding == DepthEncoding::kLinear)
    throw BadInput(depthPath +
                   ": integer pixels hold no distances; store linear depth as floats or pass "
                   "--depth-encoding ndc or reversed-ndc");
  ScalarImage coc(depth.width, depth.height);
  for (uint32_t y = 0; y < depth.height; ++y)
    for (uint32_t x = 0; x < depth.width; ++x) {
      const double distance = DistanceFromDepth(depth.At(x, y), storage);
      if (std::isnan(distance)) {
        std::ostringstream message;
        message << depthPath << ": pixel (" << x << ", " << y << ") holds " << depth.At(x, y)
                << ", " << DescribeValue(storage.encoding);
        throw BadInput(message.str());
      }
      // The sensor's width spans the whole row, so radii are in this image's own pixels.
      coc.At(x, y) = static_cast<float>(CocRadiusPixels(distance, lens, depth.width));
    }
  return coc;
}

}  // namespace lumisk_tool
