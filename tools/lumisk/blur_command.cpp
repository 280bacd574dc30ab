#include "blur_command.h"

#include <exception>
#include <iostream>
#include <thread>

#include "coc_sign.h"
#include "cut_share.h"
#include "effect.h"
#include "frame_files.h"
#include "frame_reading.h"
#include "frame_report.h"
#include "hand_off.h"
#include "progress_report.h"
#include "radii.h"
#include "result_file.h"
#include "run_checks.h"
#include "scale_exponent.h"
#include "stop_signals.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// A frame read and checked, or the failure that stopped its reading.
struct DecodedFrame {
  FrameFiles files;
  FrameCanvas canvas;  // the colour, and the room its blur goes to
  ScalarImage coc;
  std::exception_ptr failure;
};

// A frame blurred, in its canvas's output rows, or the failure that stopped it.
struct BlurredFrame {
  std::string outputPath;
  FrameCanvas canvas;
  std::exception_ptr failure;
};

// What every later frame is held to: the first one's colour file and size.
struct FirstFrame {
  std::string colourPath;
  uint32_t width = 0;
  uint32_t height = 0;
};

std::string Size(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

// "colour: layer ViewLayer.Combined, half, alpha blurred with it".
std::string ColourDescription(const ColourStorage& storage) {
  return "colour: " + (storage.layer.empty() ? "the unnamed layer" : "layer " + storage.layer) +
         (storage.type == PixelType::kHalf ? ", half" : ", float") +
         (storage.alpha ? ", alpha blurred with it" : ", no alpha");
}

// Reads one frame; every frame of a run must have the first one's size.
DecodedFrame Decode(const BlurOptions& options, const FrameFiles& files, const FirstFrame* first) {
  DecodedFrame frame{files, {}, {}, nullptr};
  try {
    ThrowIfStopped();
    FrameReading reading(options, files);
    frame.canvas = reading.Colour();
    const RgbaView colour = frame.canvas.ColourView();
    if (first)
      CheckSameSize(files.colourPath, colour, first->colourPath, first->width, first->height);
    frame.coc = reading.Coc(colour);
  } catch (...) {
    frame.failure = std::current_exception();
  }
  return frame;
}

// The frame's own radius and scale exponent, so that it comes out as a run of
// it alone would make it. The blur goes to the canvas's output rows.
void Blur(Effect& effect, const BlurOptions& options, DecodedFrame& in, std::ostream& report) {
  const RgbaView colour = in.canvas.ColourView();
  const uint32_t maxRadius = options.maxRadius.value_or(DefaultMaxRadius(in.coc));
  const bool layered = options.layered.value_or(IsSigned(in.coc));
  const std::optional<Aperture> aperture = ApertureFor(options.footprint, options.aperture);
  const ORBIQ::SumBounds bounds =
      FrameBounds(options.footprint, options.precision, colour, in.coc, maxRadius,
                  layered ? ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR : ORBIQ::LUMISK_FIELDS_SINGLE,
                  aperture ? PolygonOf(*aperture) : ORBIQ::DefaultPolygon());
  const bool chosen = !options.scaleExponent;
  const int32_t exponent =
      options.scaleExponent.value_or(ORBIQ::ChooseScaleExponent(bounds).exponent);
  if (options.verbose) {
    report << in.files.colourPath << ": " << Size(colour.width, colour.height)
           << ", brightest channel " << bounds.brightest << '\n'
           << ColourDescription(colour.storage) << '\n'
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
  const ORBIQ::LUMISK_ALPHA alpha =
      colour.storage.alpha ? ORBIQ::LUMISK_ALPHA_ON : ORBIQ::LUMISK_ALPHA_OFF;
  effect.Start({colour.width, colour.height, maxRadius, options.precision, bounds.fields, occlusion,
                alpha, aperture});
  const TilePlan* tiles = effect.Tiles();
  if (options.verbose && tiles)
    report << "tiles: " << tiles->columns.size() << " x " << tiles->rows.size() << " of "
           << Size(tiles->tileWidth, tiles->tileHeight)
           << ", the device's storage buffers being too small for the frame's grids\n";
  // Before the blur, which spends the colour.
  const bool cuts = options.stats && occlusion == ORBIQ::LUMISK_OCCLUSION_ON;
  const double cutShare = cuts ? CutShare(colour, in.coc, maxRadius, options.footprint) : 0.0;
  const std::optional<double> milliseconds =
      effect.RenderCanvas(in.canvas, in.coc, options.footprint, options.encoding, exponent);
  if (options.stats) {
    ReportFrame(report, effect.Name(), options.footprint, colour.width, colour.height,
                milliseconds);
    ReportHeadroom(report, bounds, exponent, chosen);
    if (layered) ReportNearField(report, NearFieldShare(in.coc));
    if (cuts) ReportCutPixels(report, cutShare);
  }
}

BlurredFrame BlurOrFailure(Effect& effect, const BlurOptions& options, DecodedFrame& in,
                           std::ostream& report) {
  BlurredFrame out{in.files.outputPath, {}, in.failure};
  if (out.failure) return out;
  try {
    ThrowIfStopped();
    Blur(effect, options, in, report);
    out.canvas = std::move(in.canvas);
    if (options.pixelType) out.canvas.storage.type = *options.pixelType;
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
    std::optional<FirstFrame> first;
    for (const FrameFiles& files : frames) {
      DecodedFrame frame = Decode(options, files, first ? &*first : nullptr);
      const bool failed = frame.failure != nullptr;
      if (!first && !failed)
        first = FirstFrame{files.colourPath, frame.canvas.width(), frame.canvas.height()};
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
          WriteResult(frame->outputPath, frame->canvas.OutputView(), options.encoding,
                      options.exrCompression);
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
    BlurredFrame out = BlurOrFailure(*effect, options, *frame, report);
    const bool failed = out.failure != nullptr;
    if (!blurred.Put(std::move(out)) || failed) break;
  }  // each frame's coc freed while the writer writes it
  // So are the engine's grids, after the last frame.
  effect.reset();
  reader.join();
  writer.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace lumisk_tool
