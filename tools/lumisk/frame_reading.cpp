/*
 * Turns the files of one frame into a checked colour canvas and a circle of confusion. The
 * constructor picks the channels and, when the coc or depth has a file of its own, starts a thread
 * on it. Colour must run before Coc: it fills the scalar image when the two share a file, and its
 * canvas supplies the view Coc compares against. Coc works once for each object, since it takes
 * the scalar away.
 */
#include "frame_reading.h"

#include <algorithm>
#include <vector>

#include "channel_choice.h"
#include "colour_limits.h"
#include "image_io.h"
#include "lumisk.h"
#include "row_bands.h"
#include "thin_lens.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

std::string Size(uint32_t width, uint32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

void CheckSide(const std::string& path, uint32_t width, uint32_t height) {
  if (width > ORBIQ::LUMISK_MAX_SOURCE_SIZE || height > ORBIQ::LUMISK_MAX_SOURCE_SIZE)
    throw BadInput(path + ": " + Size(width, height) + " pixels; the library takes at most " +
                   std::to_string(ORBIQ::LUMISK_MAX_SOURCE_SIZE) + " on a side");
}

void CheckSizeOf(const std::string& path, uint32_t width, uint32_t height,
                 const std::string& otherPath, uint32_t otherWidth, uint32_t otherHeight) {
  if (width != otherWidth || height != otherHeight)
    throw BadInput(path + ": " + Size(width, height) + " pixels, but " + otherPath + " has " +
                   Size(otherWidth, otherHeight));
}

// A coc or depth of the colour's size lines up with it only where its data
// window starts where the colour's does.
void CheckLinedUp(const std::string& path, const ScalarImage& image, const std::string& colourPath,
                  const RgbaView& colour) {
  // Equal sizes are not enough: of two 1920 x 1080 images starting at (0, 0) and (16, 0), pixels
  // at the same index lie 16 columns apart.
  CheckSizeOf(path, image.width, image.height, colourPath, colour.width, colour.height);
  const auto corner = [](const Placement& placement) {
    std::string text = "(";  // appended: GCC 12 warns falsely on "(" + a string
    return text.append(std::to_string(placement.x) + ", " + std::to_string(placement.y) + ")");
  };
  if (image.placement.x != colour.placement.x || image.placement.y != colour.placement.y)
    throw BadInput(path + ": its data window starts at " + corner(image.placement) + ", but " +
                   colourPath + "'s at " + corner(colour.placement));
}

// A coc path wins over a depth path when both are set; the constructor and Coc make the same test,
// and the three must agree.
ChannelChoice ChoiceOf(const BlurOptions& options) {
  return options.cocPath.empty() ? DepthChannel(options.depthChannel)
                                 : CocChannel(options.cocChannel);
}

// The widest apron the frame's bands may need, before its coc tells its
// radius and whether it is signed.
uint32_t ApronBound(const BlurOptions& options) {
  // Without a maxRadius the library's own limit stands in, and a larger one is cut down to it.
  const uint32_t radius =
      std::min(options.maxRadius.value_or(ORBIQ::LUMISK_MAX_RADIUS), ORBIQ::LUMISK_MAX_RADIUS);
  const bool cuts = options.occlusion && options.layered.value_or(true);
  return BandApron(radius, cuts ? ORBIQ::LUMISK_OCCLUSION_ON : ORBIQ::LUMISK_OCCLUSION_OFF);
}

}  // namespace

// Both arguments are kept by reference, so they must outlive this object.
FrameReading::FrameReading(const BlurOptions& options, const FrameFiles& files)
    : options_(options), files_(files), colourFile_(files.colourPath) {
  colourChannels_ = ChooseColourChannels(files.colourPath, colourFile_.channels(), options.layer);
  const std::string& scalarPath = files.cocPath.empty() ? files.depthPath : files.cocPath;
  if (scalarPath == files.colourPath) {
    // The colour's channels are passed in, so they have to be chosen first. Paths are compared as
    // text: two spellings of one file are read as two files.
    ownScalar_ =
        ChooseChannel(scalarPath, colourFile_.channels(), ChoiceOf(options), &colourChannels_);
    return;
  }
  // The colour's errors still come first: Coc alone asks for this one's.
  otherScalar_ = std::async(std::launch::async, [&scalarPath, choice = ChoiceOf(options)] {
    // The path still refers to the caller's string while the thread runs; the choice is the
    // thread's own copy.
    return ReadScalarImage(scalarPath, choice);
  });
}

FrameReading::~FrameReading() {
  // The future is not valid when the file is shared or its result is already taken. Unlike get,
  // wait does not rethrow the reader's error.
  if (otherScalar_.valid()) otherScalar_.wait();
}

FrameCanvas FrameReading::Colour() {
  const uint32_t width = colourFile_.width(), height = colourFile_.height();
  // Comes before the canvas, so an oversized image is refused before its memory is allocated.
  CheckSide(files_.colourPath, width, height);
  FrameCanvas canvas(width, height, SpareRowsFor(width, height, ApronBound(options_)));
  canvas.placement = colourFile_.placement();
  canvas.storage = StorageOf(colourFile_, colourChannels_);
  std::vector<ChannelTarget> targets = ColourTargets(colourChannels_, canvas.Colour(), width);
  if (ownScalar_) {
    // Sized before the read, which writes the scalar's values into it in the same pass as the
    // colour.
    ownScalarImage_ = ScalarImage(width, height);
    ownScalarImage_.placement = colourFile_.placement();
    ownScalarImage_.fromIntegers = colourFile_.fromIntegers();
    targets.push_back(ScalarTarget(*ownScalar_, ownScalarImage_));
  }
  colourFile_.Read(targets);
  MakeLinearPremultiplied(colourFile_, colourChannels_, canvas.Colour(), size_t{width} * height);
  // The limits apply to the linear, premultiplied values, so this follows the conversion.
  CheckColours(files_.colourPath, canvas.ColourView());
  return canvas;
}

ScalarImage FrameReading::Scalar() {
  if (ownScalar_) return std::move(ownScalarImage_);
  // An error thrown on the reading thread surfaces here.
  return otherScalar_.get();
}

ScalarImage FrameReading::Coc(const RgbaView& colour) {
  if (!files_.cocPath.empty()) {
    ScalarImage coc = Scalar();
    if (coc.fromIntegers)
      throw BadInput(files_.cocPath +
                     ": integer pixels hold no radii in pixels; store the circle of confusion "
                     "as floats (EXR, HDR or float TIFF)");
    CheckLinedUp(files_.cocPath, coc, files_.colourPath, colour);
    return coc;
  }
  const ScalarImage depth = Scalar();
  CheckLinedUp(files_.depthPath, depth, files_.colourPath, colour);
  return CocFromDepth(depth, files_.depthPath, options_.lens, options_.depthStorage);
}

void CheckSameSize(const std::string& path, const RgbaView& image, const std::string& otherPath,
                   uint32_t otherWidth, uint32_t otherHeight) {
  CheckSizeOf(path, image.width, image.height, otherPath, otherWidth, otherHeight);
}

}  // namespace lumisk_tool
