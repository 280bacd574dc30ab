// occlusion-figure: the picture of occlusion at depth edges in docs/. It
// renders the thin-lens lights scene (lights behind a near wall's edge, and
// lamps whose edge pixels mix them with the far wall), blurs its sharp image
// with the octagon footprint in near and far fields without occlusion and
// with it, and writes the three side by side, cropped to the lights behind
// the edge: near and far fields, with occlusion, the lens. Prints the PSNR of
// each against the lens in the band around the near wall's edge and over the
// whole image.
#include <string>
#include <utility>

#include "device_blur.h"
#include "figure_sheet.h"
#include "footprints.h"
#include "thin_lens_scene.h"

namespace lens = reference::thin_lens;

int main(int argc, char** argv) {
  const std::string outputPath = argc > 1 ? argv[1] : "occlusion.png";
  lens::LightsScene scene;
  scene.camera.width = 512;
  scene.camera.height = 320;
  const lens::Render render = lens::RenderScene(scene);
  ORBIQ::LUMISK_OPTIONS options =
      kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                      ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR);
  figures::Panel fields{"near and far fields", figures::BlurOnDevice(render, options)};
  options.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
  const figures::Panel panels[] = {std::move(fields),
                                   {"with occlusion", figures::BlurOnDevice(render, options)}};
  figures::PrintScores(panels, render.blurred, lens::SilhouetteBand(scene, render));
  // From the near wall's blurred edge to just past the in-focus lamp whose
  // edge pixels ring it without occlusion, over the whole height.
  const auto column = [&](double fraction) {
    return static_cast<uint32_t>(fraction * render.sharp.width);
  };
  figures::WriteSheet(outputPath, panels, render.blurred,
                      {column(0.2), 0, column(0.54) - column(0.2), render.sharp.height});
  return 0;
}
