#include "blur_command.h"

#include <exception>
#include <iostream>
#include <thread>

#include "coc_sign.h"
#include "colour_limits.h"
#include "cut_share.h"
#include "effect.h"
#include "frame_files.h"
#include "frame_report.h"
#include "hand_off.h"
#include "image_io.h"
#include "progress_report.h"
#include "radii.h"
#include "result_file.h"
#include "run_checks.h"
#include "scale_exponent.h"
#include "lumisk.h"
#include "stop_signals.h"
#include "thin_lens.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// A frame read and checked, or the failure that stopped its reading.
struct DecodedFrame {
  FrameFiles files;
  RgbaImage colour;
  ScalarImage coc;
  std::exception_ptr failure;
};

// A frame blurred, or the failure that stopped it.
struct BlurredFrame {
  std::string outputPath;
  RgbaImage image;
  std::exception_ptr failure;
};

std::string Size(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void CheckSide(const std::string& path, uint32_t width, uint32_t height) {
  if (width > ORBIQ::LUMISK_MAX_SOURCE_SIZE || height > ORBIQ::LUMISK_MAX_SOURCE_SIZE)
    throw BadInput(path + ": " + Size(width, height) + " pixels; the library takes at most " +
                   std::to_string(ORBIQ::LUMISK_MAX_SOURCE_SIZE) + " on a side");
}

template <typename Image>
void CheckSameSize(const std::string& path, const Image& image, const std::string& otherPath,
                   const RgbaImage& other) {
  if (image.width != other.width || image.height != other.height)
    throw BadInput(path + ": " + Size(image.width, image.height) + " pixels, but " + otherPath +
                   " has " + Size(other.width, other.height));
}

// A coc or depth of the colour's size lines up with it only where its data
// window starts where the colour's does.
void CheckLinedUp(const std::string& path, const ScalarImage& image, const std::string& colourPath,
                  const RgbaImage& colour) {
  CheckSameSize(path, image, colourPath, colour);
  const auto corner = [](const Placement& placement) {
    std::string text = "(";  // appended: GCC 12 warns falsely on "(" + a string
    return text.append(std::to_string(placement.x) + ", " + std::to_string(placement.y) + ")");
  };
  if (image.placement.x != colour.placement.x || image.placement.y != colour.placement.y)
    throw BadInput(path + ": its data window starts at " + corner(image.placement) + ", but " +
                   colourPath + "'s at " + corner(colour.placement));
}

ScalarImage ReadCoc(const BlurOptions& options, const FrameFiles& files, const RgbaImage& colour) {
  if (!files.cocPath.empty()) {
    ScalarImage coc = ReadScalarImage(files.cocPath, CocChannel(options.cocChannel));
    if (coc.fromIntegers)
      throw BadInput(files.cocPath +
                     ": integer pixels hold no radii in pixels; store the circle of confusion "
                     "as floats (EXR, HDR or float TIFF)");
    CheckLinedUp(files.cocPath, coc, files.colourPath, colour);
    return coc;
  }
  const ScalarImage depth = ReadScalarImage(files.depthPath, DepthChannel(options.depthChannel));
  CheckLinedUp(files.depthPath, depth, files.colourPath, colour);
  return CocFromDepth(depth, files.depthPath, options.lens, options.depthStorage);
}

// Reads one frame; every frame of a run must have the first one's size.
DecodedFrame Decode(const BlurOptions& options, const FrameFiles& files,
                    const DecodedFrame* first) {
  DecodedFrame frame{files, {}, {}, nullptr};
  try {
    ThrowIfStopped();
    frame.colour = ReadColourImage(files.colourPath);
    CheckSide(files.colourPath, frame.colour.width, frame.colour.height);
    CheckColours(files.colourPath, frame.colour);
    if (first)
      CheckSameSize(files.colourPath, frame.colour, first->files.colourPath, first->colour);
    frame.coc = ReadCoc(options, files, frame.colour);
  } catch (...) {
    frame.failure = std::current_exception();
  }
  return frame;
}

// The frame's own radius and scale exponent, so that it comes out as a run of
// it alone would make it.
RgbaImage Blur(Effect& effect, const BlurOptions& options, const DecodedFrame& in,
               std::ostream& report) {
  const RgbaImage& colour = in.colour;
  const uint32_t maxRadius = options.maxRadius.value_or(DefaultMaxRadius(in.coc));
  const bool layered = options.layered.value_or(IsSigned(in.coc));
  const ORBIQ::SumBounds bounds =
      FrameBounds(options.footprint, options.precision, colour, in.coc, maxRadius,
                  layered ? ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR : ORBIQ::LUMISK_FIELDS_SINGLE);
  const bool chosen = !options.scaleExponent;
  const int32_t exponent =
      options.scaleExponent.value_or(ORBIQ::ChooseScaleExponent(bounds).exponent);
  if (options.verbose) {
    report << in.files.colourPath << ": " << Size(colour.width, colour.height)
           << ", brightest channel " << bounds.brightest << '\n'
           << "max radius " << maxRadius << (options.maxRadius ? " (given)" : " (from the image)")
           << '\n'
           << (layered ? "near and far fields" : "one field")
           << (options.layered ? " (given)"
               : layered       ? " (the coc is signed)"
                               : " (the coc is not signed)")
           << (layered ? options.occlusion ? ", with occlusion" : ", without occlusion" : "")
           << '\n';
    ReportScaleExponent(report, bounds, exponent, chosen);
  }
  WarnAboutScale(in.files.colourPath, bounds, exponent, chosen, options.quiet, options.strict);

  const ORBIQ::LUMISK_OCCLUSION occlusion =
      layered && options.occlusion ? ORBIQ::LUMISK_OCCLUSION_ON : ORBIQ::LUMISK_OCCLUSION_OFF;
  effect.Start(
      {colour.width, colour.height, maxRadius, options.precision, bounds.fields, occlusion});
  const TilePlan* tiles = effect.Tiles();
  if (options.verbose && tiles)
    report << "tiles: " << tiles->columns.size() << " x " << tiles->rows.size() << " of "
           << Size(tiles->tileWidth, tiles->tileHeight)
           << ", the device's storage buffers being too small for the frame's grids\n";
  Frame frame = effect.Render(colour, in.coc, options.footprint, options.encoding, exponent);
  if (options.stats) {
    ReportFrame(report, effect.Name(), options.footprint, colour.width, colour.height,
                frame.engineMilliseconds);
    ReportHeadroom(report, bounds, exponent, chosen);
    if (layered) ReportNearField(report, NearFieldShare(in.coc));
    if (occlusion == ORBIQ::LUMISK_OCCLUSION_ON)
      ReportCutPixels(report, CutShare(colour, in.coc, maxRadius, options.footprint));
  }
  return std::move(frame.image);
}

BlurredFrame BlurOrFailure(Effect& effect, const BlurOptions& options, DecodedFrame in,
                           std::ostream& report) {
  BlurredFrame out{in.files.outputPath, {}, in.failure};
  if (out.failure) return out;
  try {
    ThrowIfStopped();
    out.image = Blur(effect, options, in, report);
    out.image.placement = in.colour.placement;
  } catch (...) {
    out.failure = std::current_exception();
  }
  return out;
}

}  // namespace

// Three threads, each holding at most the one frame it works on: the reader
// decodes the next frame and the writer encodes the last while this thread
// runs the device on the current one. A failure travels down the pipeline in
// frame order, so every frame before it is still written; the writer, which
// sees it last, stops the others.
void RunBlur(const BlurOptions& options, std::ostream& report) {
  const std::vector<FrameFiles> frames = FilesOfFrames(options);
  CheckBeforeReading(frames);
  DeviceChoice device(options.device);
  HandOff<DecodedFrame> decoded;
  HandOff<BlurredFrame> blurred;
  std::exception_ptr failure;

  std::thread reader([&] {
    std::optional<DecodedFrame> first;
    for (const FrameFiles& files : frames) {
      DecodedFrame frame = Decode(options, files, first ? &*first : nullptr);
      const bool failed = frame.failure != nullptr;
      if (!first && !failed) first = DecodedFrame{files, frame.colour, {}, nullptr};
      if (!decoded.Put(std::move(frame)) || failed) return;
    }
  });
  std::thread writer([&] {
    const ProgressReport::Style style = options.frames.empty()
                                            ? ProgressReport::Style::kQuiet
                                            : ProgressReport::StyleFor(options.quiet);
    ProgressReport progress(style, frames.size(), std::cerr);
    for (size_t written = 0; written < frames.size();) {
      std::optional<BlurredFrame> frame = blurred.Take();
      if (!frame) break;
      if (!frame->failure) try {
          ThrowIfStopped();
          WriteResult(frame->outputPath, frame->image, options.encoding, options.exrCompression);
          progress.FrameWritten(frame->outputPath);
          ++written;
        } catch (...) {
          frame->failure = std::current_exception();
        }
      if (frame->failure) {
        failure = frame->failure;
        break;
      }
    }
    progress.Finish();
    decoded.Close();
    blurred.Close();
  });
  // Made while the reader decodes the first frame; a failure to make it goes
  // down the pipeline as the first frame's.
  std::unique_ptr<Effect> effect;
  std::exception_ptr unmade;
  try {
    effect = MakeEffect(device.Chosen(), options.threads);
    if (options.verbose) report << "engine: " << effect->Name() << '\n';
  } catch (...) {
    unmade = std::current_exception();
  }
  for (size_t i = 0; i < frames.size(); ++i) {
    std::optional<DecodedFrame> frame = decoded.Take();
    if (!frame) break;
    if (unmade && !frame->failure) frame->failure = unmade;
    BlurredFrame out = BlurOrFailure(*effect, options, std::move(*frame), report);
    const bool failed = out.failure != nullptr;
    if (!blurred.Put(std::move(out)) || failed) break;
  }
  reader.join();
  writer.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lumisk_tool
