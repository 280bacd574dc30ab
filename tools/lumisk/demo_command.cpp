#include "demo_command.h"

#include <array>

#include "contact_sheet.h"
#include "demo_scene.h"
#include "frame_report.h"
#include "gpu_effect.h"
#include "image_io.h"
#include "radii.h"
#include "scale_exponent.h"

namespace lumisk_tool {
namespace {

constexpr uint32_t kWidth = 640, kHeight = 360;
// The sheet shows the library's gamma-encoded output of every footprint, with
// the precision lumisk blur takes by default.
constexpr ORBIQ::LUMISK_PRECISION kPrecision = ORBIQ::LUMISK_PRECISION_64;

}  // namespace

void RunDemo(const DemoOptions& options, std::ostream& report) {
  const DemoScene scene = RenderDemoScene(kWidth, kHeight);
  const ScalarImage coc = CocFromDepth(scene.depth, "demo scene", scene.lens, DepthStorage{});
  const uint32_t maxRadius = DefaultMaxRadius(coc);
  const double brightest = BrightestChannel(scene.colour);
  if (options.verbose)
    report << "demo scene: " << kWidth << " x " << kHeight << ", brightest channel " << brightest
           << ", max radius " << maxRadius << '\n';

  GpuEffect effect;
  effect.Start(kWidth, kHeight, maxRadius, kPrecision);
  const ORBIQ::Radii radii = FrameRadii(coc, maxRadius);
  const std::array<kit::Footprint, 4> footprints = {
      ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FOOTPRINT_BOX,
      ORBIQ::LUMISK_FOOTPRINT_BLOCK};
  std::array<RgbaImage, 4> blurred;
  for (size_t i = 0; i < footprints.size(); ++i) {
    // Each footprint kind gets the finest scale its own sums allow.
    const SumBounds bounds{footprints[i], kPrecision, radii, maxRadius, brightest};
    const int32_t exponent = ChooseScaleExponent(bounds).exponent;
    if (options.verbose) ReportScaleExponent(report, bounds, exponent, true);
    WarnIfFootprintsVanish(bounds, exponent, true);
    Frame frame =
        effect.Render(scene.colour, coc, footprints[i], ORBIQ::LUMISK_ENCODING_GAMMA, exponent);
    if (options.stats) {
      ReportFrame(report, footprints[i], kWidth, kHeight, frame.deviceMilliseconds);
      ReportHeadroom(report, bounds, exponent, true);
    }
    blurred[i] = std::move(frame.image);
  }

  const RgbaImage input = DisplayColour(scene.colour), cocView = DisplayCoc(coc, maxRadius);
  const RgbaImage sheet = ContactSheet({{{"INPUT", &input}, {"CIRCLE OF CONFUSION", &cocView}},
                                        {{"OCTAGON", &blurred[0]},
                                         {"TENT", &blurred[1]},
                                         {"BOX", &blurred[2]},
                                         {"BLOCK", &blurred[3]}}});
  WriteImage(options.outputPath, sheet);
  report << "wrote " << options.outputPath << ": " << sheet.width << " x " << sheet.height
         << ", the input and its circle of confusion above, octagon, tent, box and block below\n";
}

}  // namespace lumisk_tool
