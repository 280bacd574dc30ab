#include "frame_reading.h"

#include "channel_choice.h"
#include "colour_limits.h"
#include "image_io.h"
#include "lumisk.h"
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

template <typename Image>
void CheckSizeOf(const std::string& path, const Image& image, const std::string& otherPath,
                 const RgbaImage& other) {
  if (image.width != other.width || image.height != other.height)
    throw BadInput(path + ": " + Size(image.width, image.height) + " pixels, but " + otherPath +
                   " has " + Size(other.width, other.height));
}

// A coc or depth of the colour's size lines up with it only where its data
// window starts where the colour's does.
void CheckLinedUp(const std::string& path, const ScalarImage& image, const std::string& colourPath,
                  const RgbaImage& colour) {
  CheckSizeOf(path, image, colourPath, colour);
  const auto corner = [](const Placement& placement) {
    std::string text = "(";  // appended: GCC 12 warns falsely on "(" + a string
    return text.append(std::to_string(placement.x) + ", " + std::to_string(placement.y) + ")");
  };
  if (image.placement.x != colour.placement.x || image.placement.y != colour.placement.y)
    throw BadInput(path + ": its data window starts at " + corner(image.placement) + ", but " +
                   colourPath + "'s at " + corner(colour.placement));
}

ChannelChoice ChoiceOf(const BlurOptions& options) {
  return options.cocPath.empty() ? DepthChannel(options.depthChannel)
                                 : CocChannel(options.cocChannel);
}

}  // namespace

FrameReading::FrameReading(const BlurOptions& options, const FrameFiles& files)
    : options_(options), files_(files), colourFile_(files.colourPath) {
  colourChannels_ = ChooseColourChannels(files.colourPath, colourFile_.channels(), options.layer);
  const std::string& scalarPath = files.cocPath.empty() ? files.depthPath : files.cocPath;
  if (scalarPath == files.colourPath)
    ownScalar_ =
        ChooseChannel(scalarPath, colourFile_.channels(), ChoiceOf(options), &colourChannels_);
}

RgbaImage FrameReading::Colour() {
  std::vector<size_t> channels = colourChannels_.indices();
  if (ownScalar_) channels.push_back(*ownScalar_);
  colourFile_.Load(channels);
  RgbaImage colour = ColourOf(colourFile_, colourChannels_);
  CheckSide(files_.colourPath, colour.width, colour.height);
  CheckColours(files_.colourPath, colour);
  return colour;
}

ScalarImage FrameReading::Scalar(const std::string& path, const ChannelChoice& choice) {
  if (ownScalar_) return ScalarOf(colourFile_, *ownScalar_);
  return ReadScalarImage(path, choice);
}

ScalarImage FrameReading::Coc(const RgbaImage& colour) {
  if (!files_.cocPath.empty()) {
    ScalarImage coc = Scalar(files_.cocPath, CocChannel(options_.cocChannel));
    if (coc.fromIntegers)
      throw BadInput(files_.cocPath +
                     ": integer pixels hold no radii in pixels; store the circle of confusion "
                     "as floats (EXR, HDR or float TIFF)");
    CheckLinedUp(files_.cocPath, coc, files_.colourPath, colour);
    return coc;
  }
  const ScalarImage depth = Scalar(files_.depthPath, DepthChannel(options_.depthChannel));
  CheckLinedUp(files_.depthPath, depth, files_.colourPath, colour);
  return CocFromDepth(depth, files_.depthPath, options_.lens, options_.depthStorage);
}

void CheckSameSize(const std::string& path, const RgbaImage& image, const std::string& otherPath,
                   const RgbaImage& other) {
  CheckSizeOf(path, image, otherPath, other);
}

}  // namespace lumisk_tool
