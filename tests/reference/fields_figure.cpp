// fields-figure: the picture of near and far fields in docs/. It renders the
// thin-lens test scene (a blurred foreground with an edge and a hole before a
// sharp plane), blurs its sharp image with the octagon footprint in one field
// and in near and far fields, and writes the three side by side, cropped to
// the foreground's silhouette: one field, near and far fields, the lens.
// Prints the PSNR of each against the lens in the band around the silhouette
// and over the whole image.
#include <string>

#include "device_blur.h"
#include "figure_sheet.h"
#include "footprints.h"
#include "thin_lens_scene.h"

namespace {

namespace lens = reference::thin_lens;

ORBIQ::LUMISK_OPTIONS OctagonIn(ORBIQ::LUMISK_FIELDS fields) {
  return kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                         ORBIQ::LUMISK_ENCODING_LINEAR, fields);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string outputPath = argc > 1 ? argv[1] : "fields.png";
  lens::Scene scene;
  scene.camera.width = 384;
  scene.camera.height = 256;
  const lens::Render render = lens::RenderScene(scene);
  const figures::Panel panels[] = {
      {"one field", figures::BlurOnDevice(render, OctagonIn(ORBIQ::LUMISK_FIELDS_SINGLE))},
      {"near and far fields",
       figures::BlurOnDevice(render, OctagonIn(ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR))}};
  figures::PrintScores(panels, render.blurred, lens::ForegroundBand(scene, render));
  // The left half of the frame holds the foreground's edge and its hole.
  figures::WriteSheet(outputPath, panels, render.blurred,
                      {0, 0, render.sharp.width / 2, render.sharp.height});
  return 0;
}
