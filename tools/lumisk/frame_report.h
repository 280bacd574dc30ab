// The lines --verbose and --stats print about a frame's settings and run.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "footprints.h"
#include "sum_bounds.h"

namespace lumisk_tool {

// How the scale exponent was come by and what it means for the sums.
void ReportScaleExponent(std::ostream& report, const ORBIQ::SumBounds& bounds, int32_t exponent,
                         bool chosen);

// The exponent and the bits its worst-case sums leave spare, for --stats.
void ReportHeadroom(std::ostream& report, const ORBIQ::SumBounds& bounds, int32_t exponent,
                    bool chosen);

// What the scale exponent leaves wrong in a frame, a clause each: worst-case
// sums that overflow it, saying by how many bits, and the widest footprints'
// rims rounding to nothing.
std::vector<std::string> ScaleWarnings(const ORBIQ::SumBounds& bounds, int32_t exponent,
                                       bool chosen);

// Prints each ScaleWarnings on standard error as a warning, unless quiet;
// with strict throws the first as BadInput naming path instead.
void WarnAboutScale(const std::string& path, const ORBIQ::SumBounds& bounds, int32_t exponent,
                    bool chosen, bool quiet, bool strict);

// "octagon frame 1920 x 1080 on cpu, 15 threads: 27.5 ms": the engine and
// the time it took for the frame's blur.
void ReportFrame(std::ostream& report, const std::string& engine, kit::Footprint footprint,
                 uint32_t width, uint32_t height, std::optional<double> milliseconds);

// "near field: 12.5% of pixels", for --stats of a frame in near and far fields.
void ReportNearField(std::ostream& report, double share);

// "cut by occlusion: 3.1% of pixels", for --stats of a frame with occlusion.
void ReportCutPixels(std::ostream& report, double share);

}  // namespace lumisk_tool
