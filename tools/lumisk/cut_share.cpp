/*
 * Measures how much of a frame occlusion affects by running the library's CPU scans over the whole
 * of it and comparing each pixel's four cuts with the reach of its footprint.
 */
#include "cut_share.h"

#include <vector>

#include "cpu_arithmetic.h"
#include "cpu_occlusion.h"
#include "footprint.h"

namespace lumisk_tool {

double CutShare(const RgbaView& colour, const ScalarImage& coc, uint32_t maxRadius,
                kit::Footprint footprint) {
  const auto cutExtent = ORBIQ::FootprintFor(footprint)->cutExtent;
  const size_t pixels = coc.values.size();
  // Leaving here for an empty image also keeps the division at the end from being by zero.
  if (!cutExtent || pixels == 0) return 0.0;
  ORBIQ::cpu::Image image;
  image.width = static_cast<int>(coc.width);
  image.height = static_cast<int>(coc.height);
  image.color = colour.pixels->data();
  image.colorRowBytes = size_t{colour.width} * sizeof(Rgba);
  image.coc = coc.values.data();
  image.cocRowBytes = size_t{coc.width} * sizeof(float);
  std::vector<float> adjusted(pixels);
  std::vector<uint8_t> cuts(pixels * 4);
  const int radius = static_cast<int>(maxRadius);
  // The scans read the adjusted cocs, so this comes first; both then write to the same array of
  // four bytes a pixel.
  ORBIQ::cpu::AdjustCocs(image, 0, image.height, adjusted.data());
  ORBIQ::cpu::ScanRows(adjusted.data(), image.width, radius, 0, image.height, cuts.data());
  ORBIQ::cpu::ScanColumns(adjusted.data(), image.width, image.height, radius, 0, image.width,
                          cuts.data());
  size_t cut = 0;
  for (size_t i = 0; i < pixels; ++i) {
    const int extent = cutExtent(ORBIQ::cpu::ClampedFractionalRadius(adjusted[i], radius));
    bool clamped = false;
    // A pixel counts once however many sides are cut: with extent 5, cuts of 9, 3, 9 and 2 add
    // one, and a cut of exactly 5 adds nothing.
    for (int side = 0; side < 4; ++side) clamped = clamped || cuts[i * 4 + side] < extent;
    cut += clamped;
  }
  return double(cut) / double(pixels);
}

}  // namespace lumisk_tool
