#include "frame_report.h"

#include <iostream>

namespace lumisk_tool {

void ReportScaleExponent(std::ostream& report, kit::Footprint footprint, uint32_t maxRadius,
                         double brightest, int32_t exponent, bool chosen) {
  const double worst = WorstCaseSum(footprint, maxRadius, brightest, exponent);
  report << "scale exponent " << exponent << (chosen ? " (chosen" : " (given") << "): the largest "
         << kit::NameOf(footprint) << " sum at radius up to " << maxRadius
         << " and brightest channel " << brightest << " is " << worst
         << (worst <= 2147483647.0 ? ", within" : ", beyond") << " 2^31 - 1; a footprint of radius "
         << maxRadius << " adds weights of " << FaintestWeight(footprint, maxRadius, exponent)
         << " at its rim\n";
}

void WarnIfFootprintsVanish(kit::Footprint footprint, uint32_t maxRadius, double brightest,
                            int32_t exponent, bool chosen) {
  if (FaintestWeight(footprint, maxRadius, exponent) >= 1.0) return;
  std::cerr << "lumisk: warning: at scale exponent " << exponent << " the rims of "
            << kit::NameOf(footprint) << " footprints of radius " << maxRadius
            << " round to nothing";
  if (chosen)
    std::cerr << "; no exponent keeps both them and the sums of the brightest channel, "
              << brightest << ", within 32 bits";
  std::cerr << '\n';
}

void ReportFrame(std::ostream& report, kit::Footprint footprint, uint32_t width, uint32_t height,
                 std::optional<double> deviceMilliseconds) {
  report << kit::NameOf(footprint) << " frame " << width << " x " << height << ": ";
  if (deviceMilliseconds)
    report << "device time " << *deviceMilliseconds << " ms\n";
  else
    report << "device time not available\n";
}

}  // namespace lumisk_tool
