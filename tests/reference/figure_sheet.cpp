/*
 * Scores blurs against the lens image and lays them out as one picture. PrintScores measures each
 * panel twice with the same function, once under the caller's band and once under a full mask.
 * WriteSheet treats the lens image as one more column after the panels, and both go through
 * DisplayValue, so the sheet shows the tones that were scored.
 */
#include "figure_sheet.h"

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "image.h"
#include "image_io.h"
#include "lens_scores.h"

namespace figures {

namespace lens = reference::thin_lens;

void PrintScores(std::span<const Panel> panels, const lens::RgbImage& lensImage,
                 const lens::Mask& band) {
  const lens::Mask whole = lens::FullMask(lensImage.width, lensImage.height);
  for (const Panel& panel : panels)
    std::printf("%s: band %.2f dB, whole image %.2f dB\n", panel.name,
                lens::DisplayPsnr(panel.image, lensImage, band),
                lens::DisplayPsnr(panel.image, lensImage, whole));
}

void WriteSheet(const std::string& path, std::span<const Panel> panels,
                const lens::RgbImage& lensImage, const Crop& crop) {
  // Pointers avoid copying whole images; they stay valid because the panels and the lens image
  // outlive this call.
  std::vector<const lens::RgbImage*> images;
  for (const Panel& panel : panels) images.push_back(&panel.image);
  images.push_back(&lensImage);
  // Every image is checked before anything is drawn, as At does no bounds check of its own.
  for (const lens::RgbImage* image : images)
    if (crop.x + crop.width > image->width || crop.y + crop.height > image->height)
      throw std::invalid_argument("WriteSheet: the crop leaves the image");
  const uint32_t gap = 8, count = static_cast<uint32_t>(images.size());
  // Gaps lie only between columns: three images cropped to 192 wide need 3 * 192 + 2 * 8 = 592
  // pixels.
  lumisk_tool::RgbaImage sheet(count * crop.width + (count - 1) * gap, crop.height);
  // Opaque black shows through in the gaps, which the loops below never write.
  for (lumisk_tool::Rgba& pixel : sheet.pixels) pixel = {0.0f, 0.0f, 0.0f, 1.0f};
  for (uint32_t i = 0; i < count; ++i)
    for (uint32_t y = 0; y < crop.height; ++y)
      for (uint32_t x = 0; x < crop.width; ++x) {
        const lens::Rgb& c = images[i]->At(crop.x + x, crop.y + y);
        // Each column starts crop.width + gap after the one before, so at a crop width of 192 the
        // second begins at 200.
        sheet.At(i * (crop.width + gap) + x, y) = {static_cast<float>(lens::DisplayValue(c[0])),
                                                   static_cast<float>(lens::DisplayValue(c[1])),
                                                   static_cast<float>(lens::DisplayValue(c[2])),
                                                   1.0f};
      }
  lumisk_tool::WriteImage(path, sheet);
  std::printf("wrote %s:", path.c_str());
  for (const Panel& panel : panels) std::printf(" %s,", panel.name);
  std::printf(" the lens\n");
}

}  // namespace figures
