/*
 * Blurs one rendered scene with each named footprint and lays the results out under the input and
 * its circle of confusion. The scene, the coc and the largest radius are worked out once and
 * shared, while the aperture, the sum bounds and the scale exponent are found anew for each
 * footprint. The blurred images are gathered first and turned into tiles afterwards, in the order
 * of FootprintNames().
 */
#include "demo_command.h"

#include <cctype>
#include <vector>

#include "contact_sheet.h"
#include "demo_scene.h"
#include "effect.h"
#include "frame_report.h"
#include "image_io.h"
#include "option_names.h"
#include "radii.h"
#include "scale_exponent.h"

namespace lumisk_tool {
namespace {

constexpr uint32_t kWidth = 640, kHeight = 360;

// A caption is in capitals.
std::string Caption(std::string name) {
  // toupper is undefined for negative values other than EOF, which a plain char can hold, hence
  // the cast to unsigned char.
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}

}  // namespace

void RunDemo(const DemoOptions& options, std::ostream& report) {
  const DemoScene scene = RenderDemoScene(kWidth, kHeight);
  // The default DepthStorage applies because the scene's depth is already a distance along the
  // view axis in metres.
  const ScalarImage coc = CocFromDepth(scene.depth, "demo scene", scene.lens, DepthStorage{});
  const uint32_t maxRadius = DefaultMaxRadius(coc);
  // The sheet shows the library's gamma-encoded output of every footprint, in
  // one field, at the precision lumisk blur takes by default.
  const ORBIQ::LUMISK_PRECISION precision = BlurOptions{}.precision;
  if (options.verbose)
    report << "demo scene: " << kWidth << " x " << kHeight << ", brightest channel "
           << BrightestChannel(scene.colour) << ", max radius " << maxRadius << '\n';

  const std::unique_ptr<Effect> effect = MakeEffect(Device::kAuto, 0);
  std::vector<RgbaImage> blurred;
  for (const auto& [name, footprint] : FootprintNames()) {
    // The polygon as a lens of six blades turned a little from level would
    // have it.
    const std::optional<Aperture> aperture = ApertureFor(footprint, {6, 15.0f});
    // The aperture is part of the shape, and a polygon's frames need one where the others need
    // none, so the effect is started again for each footprint.
    effect->Start({kWidth, kHeight, maxRadius, precision, ORBIQ::LUMISK_FIELDS_SINGLE,
                   ORBIQ::LUMISK_OCCLUSION_OFF, ORBIQ::LUMISK_ALPHA_OFF, aperture});
    // Each footprint gets the finest scale its own sums allow.
    const ORBIQ::SumBounds bounds =
        FrameBounds(footprint, precision, scene.colour, coc, maxRadius, ORBIQ::LUMISK_FIELDS_SINGLE,
                    aperture ? PolygonOf(*aperture) : ORBIQ::DefaultPolygon());
    const int32_t exponent = ORBIQ::ChooseScaleExponent(bounds).exponent;
    if (options.verbose) ReportScaleExponent(report, bounds, exponent, true);
    WarnAboutScale("demo scene", bounds, exponent, true, false, false);
    // Render works on a copy of the colour, which RenderCanvas would spend, so the same scene
    // serves the next footprint.
    Frame frame =
        effect->Render(scene.colour, coc, footprint, ORBIQ::LUMISK_ENCODING_GAMMA, exponent);
    if (options.stats) {
      ReportFrame(report, effect->Name(), footprint, kWidth, kHeight, frame.engineMilliseconds);
      ReportHeadroom(report, bounds, exponent, true);
    }
    blurred.push_back(std::move(frame.image));
  }

  // The blurred frames are already gamma-encoded and the scene is linear, so the input is encoded
  // too before they share a sheet.
  const RgbaImage input = DisplayColour(scene.colour), cocView = DisplayCoc(coc, maxRadius);
  std::vector<Tile> below;
  // Tiles point into blurred, so they are made only once it has stopped growing; an earlier
  // pointer could dangle after a reallocation. Index i fits both lists because the loop above
  // added one image for each name.
  for (size_t i = 0; i < blurred.size(); ++i)
    below.push_back({Caption(FootprintNames()[i].first), &blurred[i]});
  const RgbaImage sheet =
      ContactSheet({{{"INPUT", &input}, {"CIRCLE OF CONFUSION", &cocView}}, below});
  WriteImage(options.outputPath, sheet);
  report << "wrote " << options.outputPath << ": " << sheet.width << " x " << sheet.height
         << ", the input and its circle of confusion above, "
         << JoinedNames(FootprintNames(), ", ", " and ") << " below\n";
}

}  // namespace lumisk_tool
