#include "demo_command.h"

#include <array>

#include "contact_sheet.h"
#include "default_radius.h"
#include "demo_scene.h"
#include "frame_report.h"
#include "gpu_effect.h"
#include "image_io.h"
#include "scale_exponent.h"

namespace lumisk_tool {
namespace {

constexpr uint32_t kWidth = 640, kHeight = 360;

}  // namespace

void RunDemo(const DemoOptions& options, std::ostream& report) {
  const DemoScene scene = RenderDemoScene(kWidth, kHeight);
  const ScalarImage coc = CocFromDepth(scene.depth, "demo scene", scene.lens, DepthStorage{});
  const uint32_t maxRadius = DefaultMaxRadius(coc);
  const double brightest = BrightestChannel(scene.colour);
  if (options.verbose)
    report << "demo scene: " << kWidth << " x " << kHeight << ", brightest channel " << brightest
           << ", max radius " << maxRadius << '\n';

  GpuEffect effect(scene.colour, coc);
  effect.Start(maxRadius);
  const std::array<kit::Footprint, 3> footprints = {
      ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_FOOTPRINT_BLOCK};
  std::array<RgbaImage, 3> blurred;
  for (size_t i = 0; i < footprints.size(); ++i) {
    // Each footprint kind gets the finest scale its own sums allow.
    const int32_t exponent = ChooseScaleExponent(footprints[i], maxRadius, brightest).exponent;
    if (options.verbose)
      ReportScaleExponent(report, footprints[i], maxRadius, brightest, exponent, true);
    WarnIfFootprintsVanish(footprints[i], maxRadius, brightest, exponent, true);
    Frame frame = effect.Render(footprints[i], exponent);
    if (options.stats)
      ReportFrame(report, footprints[i], kWidth, kHeight, frame.deviceMilliseconds);
    blurred[i] = std::move(frame.image);
  }

  const RgbaImage input = DisplayColour(scene.colour), cocView = DisplayCoc(coc, maxRadius);
  const RgbaImage sheet =
      ContactSheet({{{"INPUT", &input}, {"CIRCLE OF CONFUSION", &cocView}},
                    {{"TENT", &blurred[0]}, {"BOX", &blurred[1]}, {"BLOCK", &blurred[2]}}});
  WriteImage(options.outputPath, sheet);
  report << "wrote " << options.outputPath << ": " << sheet.width << " x " << sheet.height
         << ", the input and its circle of confusion above, tent, box and block below\n";
}

}  // namespace lumisk_tool
