#include "blur_command.h"

#include <sstream>

#include "frame_report.h"
#include "gpu_effect.h"
#include "image_io.h"
#include "radii.h"
#include "result_file.h"
#include "scale_exponent.h"
#include "thin_lens.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

constexpr uint32_t kLargestSide = 16384;  // the most Lumisk_Resize accepts

std::string Size(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void CheckSide(const std::string& path, uint32_t width, uint32_t height) {
  if (width > kLargestSide || height > kLargestSide)
    throw BadInput(path + ": " + Size(width, height) + " pixels; the library takes at most " +
                   std::to_string(kLargestSide) + " on a side");
}

void CheckSameSize(const std::string& path, const ScalarImage& image, const BlurOptions& options,
                   const RgbaImage& colour) {
  if (image.width != colour.width || image.height != colour.height)
    throw BadInput(path + ": " + Size(image.width, image.height) + " pixels, but " +
                   options.colourPath + " has " + Size(colour.width, colour.height));
}

ScalarImage ReadCoc(const BlurOptions& options, const RgbaImage& colour) {
  if (!options.cocPath.empty()) {
    ScalarImage coc = ReadScalarImage(options.cocPath);
    if (coc.fromIntegers)
      throw BadInput(options.cocPath +
                     ": integer pixels hold no radii in pixels; store the circle of confusion "
                     "as floats (EXR, HDR or float TIFF)");
    CheckSameSize(options.cocPath, coc, options, colour);
    return coc;
  }
  const ScalarImage depth = ReadScalarImage(options.depthPath);
  CheckSameSize(options.depthPath, depth, options, colour);
  return CocFromDepth(depth, options.depthPath, options.lens, options.depthStorage);
}

}  // namespace

void RunBlur(const BlurOptions& options, std::ostream& report) {
  const RgbaImage colour = ReadColourImage(options.colourPath);
  CheckSide(options.colourPath, colour.width, colour.height);
  const ScalarImage coc = ReadCoc(options, colour);

  const uint32_t maxRadius = options.maxRadius.value_or(DefaultMaxRadius(coc));
  const SumBounds bounds{options.footprint, options.precision, FrameRadii(coc, maxRadius),
                         maxRadius, BrightestChannel(colour)};
  const bool chosen = !options.scaleExponent;
  const int32_t exponent = options.scaleExponent.value_or(ChooseScaleExponent(bounds).exponent);
  if (options.verbose) {
    report << options.colourPath << ": " << Size(colour.width, colour.height)
           << ", brightest channel " << bounds.brightest << '\n'
           << "max radius " << maxRadius << (options.maxRadius ? " (given)" : " (from the image)")
           << '\n';
    ReportScaleExponent(report, bounds, exponent, chosen);
  }
  WarnIfFootprintsVanish(bounds, exponent, chosen);

  GpuEffect effect(colour, coc);
  effect.Start(maxRadius, options.precision);
  const Frame frame = effect.Render(options.footprint, options.encoding, exponent);
  WriteResult(options.outputPath, frame.image, options.encoding);
  if (options.stats) {
    ReportFrame(report, options.footprint, colour.width, colour.height, frame.deviceMilliseconds);
    ReportHeadroom(report, bounds, exponent, chosen);
  }
}

}  // namespace lumisk_tool
