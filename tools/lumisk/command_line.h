// The command line: what the user asked for, checked before any file is read.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "effect.h"
#include "exr_compression.h"
#include "footprints.h"
#include "image.h"
#include "thin_lens.h"

namespace lumisk_tool {

// Each option's default is the value its member starts with here.
struct BlurOptions {
  std::string colourPath;
  std::string cocPath;  // exactly one of cocPath and depthPath is set
  std::string depthPath;
  std::string outputPath;
  std::optional<std::string> layer;       // of the colour; default: as colour_channels.h picks
  std::optional<std::string> cocChannel;  // default: as channel_choice.h picks
  std::optional<std::string> depthChannel;
  Lens lens;
  DepthStorage depthStorage;
  kit::Footprint footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;  // the nearest to a lens's bokeh
  Aperture aperture;                                           // the polygon's blades and rotation
  ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_64;
  ORBIQ::LUMISK_ENCODING encoding = ORBIQ::LUMISK_ENCODING_LINEAR;
  std::optional<bool> layered;  // near and far fields; default: when the coc is signed
  bool occlusion = true;        // at depth edges, wherever the frame is in near and far fields
  ExrCompression exrCompression = kDefaultExrCompression;  // for an EXR output
  std::optional<PixelType> pixelType;  // of an EXR output; default: the colour's
  std::optional<uint32_t> maxRadius;  // default: the image's largest coc, at most LUMISK_MAX_RADIUS
  std::optional<int32_t> scaleExponent;  // default: ChooseScaleExponent
  Device device = Device::kAuto;
  uint32_t threads = 0;  // the CPU engine's; 0 for every core
  bool strict = false;   // a frame the tool would warn about is an error
  bool verbose = false;
  bool stats = false;
  // With --frames the four paths are frame patterns (frame_pattern.h) and
  // these their frames; empty for a single frame.
  std::vector<uint32_t> frames;
  bool quiet = false;
};

struct DemoOptions {
  std::string outputPath = "lumisk-demo.png";
  bool verbose = false;
  bool stats = false;
};

struct Command {
  enum class Kind { kHelp, kBlur, kDemo };
  Kind kind = Kind::kHelp;
  std::string helpText;  // for kHelp, to be printed on standard output
  BlurOptions blur;
  DemoOptions demo;
};

// Parses argv[1..argc-1]. Throws BadUsage with one line naming the option at
// fault; asking for help (or giving no command) returns kHelp and the text.
Command ParseCommandLine(int argc, const char* const* argv);

}  // namespace lumisk_tool
