// The pictures in docs/: blurs of a thin-lens render beside the image the
// lens forms, cropped to where they differ, and how close each comes.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "lens_images.h"

namespace figures {

struct Panel {
  const char* name;  // as the printed scores and the sheet's caption name it
  reference::thin_lens::RgbImage image;
};

struct Crop {
  uint32_t x = 0, y = 0, width = 0, height = 0;
};

// Prints each panel's PSNR against the lens in band and over the whole image.
void PrintScores(std::span<const Panel> panels, const reference::thin_lens::RgbImage& lens,
                 const reference::thin_lens::Mask& band);

// Writes the panels' crops, then the lens's, side by side on black, in the
// display values the scores compare, and says so.
void WriteSheet(const std::string& path, std::span<const Panel> panels,
                const reference::thin_lens::RgbImage& lens, const Crop& crop);

}  // namespace figures
