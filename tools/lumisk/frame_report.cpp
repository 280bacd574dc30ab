/*
 * Words what a scale exponent does to a frame's sums, and how the frame ran. The figures come from
 * the ORBIQ bounds functions; the report functions write them to the stream they are given, while
 * the warnings are first gathered as strings, so that one list can either be printed or become an
 * error.
 */
#include "frame_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <iostream>
#include <sstream>

#include "precision.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

const char* LargestSumName(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_64 ? "2^63 - 1" : "2^31 - 1";
}

}  // namespace

// The verdict compares the worst sum with LargestSum for the same precision that LargestSumName
// puts into words, so number and name must change together.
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

// Headroom is counted in powers of two, and ScaleWarnings takes its negative as the bits of
// overflow.
void ReportHeadroom(std::ostream& report, const ORBIQ::SumBounds& bounds, int32_t exponent,
                    bool chosen) {
  report << "scale exponent " << exponent << (chosen ? " (chosen)" : " (given)") << ", "
         << static_cast<int>(bounds.precision) << "-bit sums: headroom "
         << ORBIQ::HeadroomBits(bounds, exponent) << " bits\n";
}

// The overflow comes before the rims in the result, and WarnAboutScale relies on that when it
// throws just the first. An empty result means neither applies.
std::vector<std::string> ScaleWarnings(const ORBIQ::SumBounds& bounds, int32_t exponent,
                                       bool chosen) {
  std::vector<std::string> warnings;
  const int bits = static_cast<int>(bounds.precision);
  if (!ORBIQ::CannotOverflow(bounds, exponent)) {
    // Over the most a sum holds, or over the most a pixel's value may be.
    const double over = std::max(-ORBIQ::HeadroomBits(bounds, exponent),
                                 std::log2(ORBIQ::LargestValue(bounds, exponent) /
                                           ORBIQ::LargestUnsaturatedValue(bounds.precision)));
    // A stream of its own keeps the fixed two decimals away from the caller's streams. The figure
    // is the larger of the two excesses, so a value four times its limit counts as 2.00 bits, and
    // it is held at zero or above.
    std::ostringstream text;
    text << "at scale exponent " << exponent << " the worst-case " << bits << "-bit sums of "
         << kit::NameOf(bounds.footprint) << " footprints for the brightest channel, "
         << bounds.brightest << ", overflow by " << std::fixed << std::setprecision(2)
         << std::max(over, 0.0) << " bits";
    if (chosen) text << "; no exponent holds them";
    warnings.push_back(text.str());
  }
  // A rim weight below 1 is less than one unit of the sums, so the outermost pixels would add
  // nothing.
  if (ORBIQ::FaintestWeight(bounds, exponent) < 1.0) {
    std::ostringstream text;
    text << "at scale exponent " << exponent << " the rims of " << kit::NameOf(bounds.footprint)
         << " footprints of radius " << bounds.maxRadius << " round to nothing";
    // An exponent given by the user gets no such clause, since another might still do.
    if (chosen)
      text << "; no exponent keeps both them and the sums of the brightest channel, "
           << bounds.brightest << ", within " << bits << " bits";
    warnings.push_back(text.str());
  }
  return warnings;
}

// The strict check comes before the quiet one, so quiet silences the printed warnings but not the
// error.
void WarnAboutScale(const std::string& path, const ORBIQ::SumBounds& bounds, int32_t exponent,
                    bool chosen, bool quiet, bool strict) {
  const std::vector<std::string> warnings = ScaleWarnings(bounds, exponent, chosen);
  if (strict && !warnings.empty()) throw BadInput(path + ": " + warnings.front() + " (--strict)");
  if (quiet) return;
  for (const std::string& warning : warnings) std::cerr << "lumisk: warning: " << warning << '\n';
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

// share is a fraction of one: 0.125 prints as 12.5%.
void ReportNearField(std::ostream& report, double share) {
  report << "near field: " << 100.0 * share << "% of pixels\n";
}

void ReportCutPixels(std::ostream& report, double share) {
  report << "cut by occlusion: " << 100.0 * share << "% of pixels\n";
}

}  // namespace lumisk_tool
