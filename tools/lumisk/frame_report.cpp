#include "frame_report.h"

#include <iostream>

namespace lumisk_tool {
namespace {

const char* LargestSumName(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? "2^63 - 1" : "2^31 - 1";
}

}  // namespace

void ReportScaleExponent(std::ostream& report, const ORBIQ::SumBounds& bounds, int32_t exponent,
                         bool chosen) {
  const double worst = ORBIQ::WorstCaseSum(bounds, exponent);
  report << "scale exponent " << exponent << (chosen ? " (chosen" : " (given") << "): the largest "
         << kit::NameOf(bounds.footprint) << " sum for the image's radii up to " << bounds.maxRadius
         << " and brightest channel " << bounds.brightest << " is " << worst
         << (worst <= ORBIQ::LargestSum(bounds.precision) ? ", within " : ", beyond ")
         << LargestSumName(bounds.precision) << "; a footprint of radius " << bounds.maxRadius
         << " adds weights of " << ORBIQ::FaintestWeight(bounds, exponent) << " at its rim\n";
}

void ReportHeadroom(std::ostream& report, const ORBIQ::SumBounds& bounds, int32_t exponent,
                    bool chosen) {
  report << "scale exponent " << exponent << (chosen ? " (chosen)" : " (given)") << ", "
         << static_cast<int>(bounds.precision) << "-bit sums: headroom "
         << ORBIQ::HeadroomBits(bounds, exponent) << " bits\n";
}

void WarnIfFootprintsVanish(const ORBIQ::SumBounds& bounds, int32_t exponent, bool chosen) {
  if (ORBIQ::FaintestWeight(bounds, exponent) >= 1.0) return;
  std::cerr << "lumisk: warning: at scale exponent " << exponent << " the rims of "
            << kit::NameOf(bounds.footprint) << " footprints of radius " << bounds.maxRadius
            << " round to nothing";
  if (chosen)
    std::cerr << "; no exponent keeps both them and the sums of the brightest channel, "
              << bounds.brightest << ", within " << static_cast<int>(bounds.precision) << " bits";
  std::cerr << '\n';
}

void ReportFrame(std::ostream& report, const std::string& engine, kit::Footprint footprint,
                 uint32_t width, uint32_t height, std::optional<double> milliseconds) {
  report << kit::NameOf(footprint) << " frame " << width << " x " << height << " on " << engine
         << ": ";
  if (milliseconds)
    report << *milliseconds << " ms\n";
  else
    report << "time not available\n";
}

void ReportNearField(std::ostream& report, double share) {
  report << "near field: " << 100.0 * share << "% of pixels\n";
}

void ReportCutPixels(std::ostream& report, double share) {
  report << "cut by occlusion: " << 100.0 * share << "% of pixels\n";
}

}  // namespace lumisk_tool
