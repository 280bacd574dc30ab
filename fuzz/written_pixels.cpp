/*
 * Records for each output pixel the encoding and alpha setting of the last frame that covered it,
 * then checks a read-back output against that record. Frames must be added in the order they ran,
 * since a later one overwrites an earlier one's marks. The check goes in row order and stops at
 * the first mismatch.
 */
#include "written_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace fuzz {
namespace {

// The pixel is a row-major index: in an output 10 wide, 23 is x 3, y 2.
std::string Describe(size_t pixel, const char* fault, const reliability::Rgba& p) {
  char text[160];
  std::snprintf(text, sizeof text, "pixel %zu %s: %g %g %g %g", pixel, fault, p[0], p[1], p[2],
                p[3]);
  return text;
}

}  // namespace

WrittenPixels::WrittenPixels(uint32_t width, uint32_t height)
    : width_(width),
      height_(height),
      written_(size_t{width} * height, Written::kNever),
      alpha_(size_t{width} * height, false) {}

void WrittenPixels::AddFrame(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_ENCODING encoding,
                             ORBIQ::LUMISK_ALPHA alpha) {
  // Writes to no view go nowhere.
  if (!desc.resultView) return;
  const Written written =
      encoding == ORBIQ::LUMISK_ENCODING_LINEAR ? Written::kLinear : Written::kGamma;
  // Clamped to the output: a frame 8 wide marks x 0 to 4 of an output 5 wide.
  for (uint32_t y = 0; y < std::min(desc.sourceHeight, height_); ++y)
    for (uint32_t x = 0; x < std::min(desc.sourceWidth, width_); ++x) {
      written_[size_t{y} * width_ + x] = written;
      alpha_[size_t{y} * width_ + x] = alpha == ORBIQ::LUMISK_ALPHA_ON;
    }
}

std::string WrittenPixels::FirstFault(const std::vector<reliability::Rgba>& output) const {
  // Equal sizes keep every index below valid in written_ and alpha_ too.
  if (output.size() != written_.size()) return "the output could not be read back";
  for (size_t i = 0; i < output.size(); ++i) {
    const reliability::Rgba& p = output[i];
    // Comparing bytes matches exact bit patterns, where a float comparison would never match a
    // NaN.
    const bool untouched = std::memcmp(p.data(), reliability::kSentinel.data(), sizeof p) == 0;
    if (written_[i] == Written::kNever) {
      if (!untouched) return Describe(i, "was written outside every frame's image", p);
      continue;
    }
    if (untouched) return Describe(i, "of a frame's image was never written", p);
    // A linear mean keeps the sign of its sums; a gamma-encoded one is a magnitude.
    const bool gamma = written_[i] == Written::kGamma;
    bool resolved = alpha_[i] ? std::isfinite(p[3]) : p[3] == 1.0f;
    // Negative zero passes as gamma, since -0 >= 0 holds.
    for (int k = 0; k < 3; ++k) resolved = resolved && std::isfinite(p[k]) && (!gamma || p[k] >= 0);
    if (!resolved)
      return Describe(i, gamma ? "is no gamma-encoded colour" : "is no linear colour", p);
  }
  return {};
}

}  // namespace fuzz
