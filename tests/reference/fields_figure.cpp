// fields-figure: the picture of near and far fields in docs/. It renders the
// thin-lens test scene (a blurred foreground with an edge and a hole before a
// sharp plane), blurs its sharp image with the octagon footprint in one field
// and in near and far fields, and writes the three side by side, cropped to
// the foreground's silhouette: one field, near and far fields, the lens.
// Prints the PSNR of each against the lens in the band around the silhouette
// and over the whole image.
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include "footprints.h"
#include "image.h"
#include "image_io.h"
#include "lumisk.h"
#include "thin_lens_scene.h"
#include "vulkan_scene.h"

namespace {

namespace lens = reference::thin_lens;

lens::RgbImage Blur(const lens::Render& render, ORBIQ::LUMISK_FIELDS fields) {
  const uint32_t width = render.sharp.width, height = render.sharp.height;
  std::vector<kit::Rgba> colour;
  float largest = 0.0f;
  for (uint32_t i = 0; i < width * height; ++i) {
    const lens::Rgb& c = render.sharp.pixels[i];
    colour.push_back({c[0], c[1], c[2], 1.0f});
    largest = std::fmax(largest, std::fabs(render.coc.values[i]));
  }
  kit::VulkanDevice device;
  kit::FrameTextures textures;
  if (!kit::CreateVulkanDevice(device).ok() ||
      !textures
           .Create(device.device.Get(), width, height, colour.data(), render.coc.values.data(),
                   width, height)
           .ok())
    throw std::runtime_error("no Vulkan device");
  ORBIQ::LUMISK_DESC desc;
  desc.device = device.device.Get();
  desc.deviceContext = device.context.Get();
  textures.Describe(desc);
  desc.maxRadius = static_cast<uint32_t>(std::ceil(largest));
  desc.scaleExponent = 40;
  const ORBIQ::LUMISK_OPTIONS options =
      kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                      ORBIQ::LUMISK_ENCODING_LINEAR, fields);
  if (ORBIQ::Lumisk_Initialize(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      ORBIQ::Lumisk_ResizeWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      ORBIQ::Lumisk_RenderWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    throw std::runtime_error("the library refused the frame");
  const std::vector<kit::Rgba> output =
      kit::ReadTexture(device.device.Get(), device.context.Get(), textures.output());
  ORBIQ::Lumisk_Release(desc);
  lens::RgbImage blurred{width, height, {}};
  for (const kit::Rgba& p : output) blurred.pixels.push_back({p[0], p[1], p[2]});
  return blurred;
}

// Display values, as the PSNR compares them: clamped and encoded with 1/2.2.
float Display(float linear) {
  return std::pow(std::fmin(std::fmax(linear, 0.0f), 1.0f), 1.0f / 2.2f);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outputPath = argc > 1 ? argv[1] : "fields.png";
  lens::Scene scene;
  scene.camera.width = 384;
  scene.camera.height = 256;
  const lens::Render render = lens::RenderScene(scene);
  const lens::RgbImage panels[3] = {Blur(render, ORBIQ::LUMISK_FIELDS_SINGLE),
                                    Blur(render, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR),
                                    render.blurred};
  const lens::Mask band = lens::ForegroundBand(scene, render);
  const lens::Mask whole = lens::FullMask(render.sharp.width, render.sharp.height);
  const char* names[2] = {"one field", "near and far fields"};
  for (int i = 0; i < 2; ++i)
    std::printf("%s: band %.2f dB, whole image %.2f dB\n", names[i],
                lens::DisplayPsnr(panels[i], render.blurred, band),
                lens::DisplayPsnr(panels[i], render.blurred, whole));

  // The left half of the frame holds the foreground's edge and its hole.
  const uint32_t cropWidth = render.sharp.width / 2, gap = 8, height = render.sharp.height;
  lumisk_tool::RgbaImage sheet;
  sheet.width = 3 * cropWidth + 2 * gap;
  sheet.height = height;
  sheet.pixels.assign(size_t{sheet.width} * height, {0.0f, 0.0f, 0.0f, 1.0f});
  for (uint32_t panel = 0; panel < 3; ++panel)
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < cropWidth; ++x) {
        const lens::Rgb& c = panels[panel].At(x, y);
        sheet.pixels[size_t{y} * sheet.width + panel * (cropWidth + gap) + x] = {
            Display(c[0]), Display(c[1]), Display(c[2]), 1.0f};
      }
  lumisk_tool::WriteImage(outputPath, sheet);
  std::printf("wrote %s: one field, near and far fields, the lens\n", outputPath.c_str());
  return 0;
}
