#include "help_text.h"

#include <vector>

#include "command_line.h"
#include "exr_compression.h"
#include "image_io.h"
#include "man_page_formatter.h"
#include "option_names.h"
#include "size_limits.h"

// Sections that the tool and both commands share.
#define LUMISK_EXIT_STATUS                                                            \
  "EXIT STATUS\n"                                                                     \
  "    0   success\n"                                                                 \
  "    1   a file is missing, unreadable or unwritable, or holds unusable values\n"   \
  "    2   the command line is wrong\n"                                               \
  "    3   the Vulkan device or the library refused; the library's result code is\n"  \
  "        named\n"                                                                   \
  "    Every failure is one line on standard error, naming the file or the option,\n" \
  "    and leaves no output file behind.\n"

#define LUMISK_ENVIRONMENT                                                            \
  "ENVIRONMENT\n"                                                                     \
  "    LUMISK_VK_DEVICE=INDEX|NAME\n"                                                 \
  "        The Vulkan device to run on, by its index or a part of its name; by\n"     \
  "        default the first discrete GPU, else the first suitable device, such as\n" \
  "        Mesa's CPU driver lavapipe.\n"                                             \
  "    LUMISK_VK_VALIDATION=1\n"                                                      \
  "        Runs with the Khronos validation layer where it is installed.\n"

namespace lumisk_tool::help {
namespace {

// The command and its words, then each item where it still fits on the line,
// the lines after the first continuing under the words.
std::string SynopsisLines(const std::string& command, const std::string& words,
                          const std::vector<std::string>& items) {
  const std::string continuation(4 + command.size() + 1, ' ');
  std::string lines, line = "    " + command + " " + words;
  for (const std::string& item : items) {
    if (line.size() + 1 + item.size() > kPageWidth) {
      lines += line + "\n";
      line = continuation + item;
    } else {
      line += " " + item;
    }
  }
  return lines + line + "\n";
}

}  // namespace

const char* const kTool =
    "NAME\n"
    "    lumisk - blur image files by depth of field on the GPU\n"
    "\n"
    "SYNOPSIS\n"
    "    lumisk blur COLOUR --coc FILE -o OUT [OPTIONS]\n"
    "    lumisk blur COLOUR --depth FILE --focus-distance METRES [LENS] -o OUT [OPTIONS]\n"
    "    lumisk demo [OUT] [OPTIONS]\n"
    "    lumisk [blur | demo] --help\n"
    "\n"
    "DESCRIPTION\n"
    "    lumisk runs the Lumisk depth-of-field library on image files, through the\n"
    "    library's public interface exactly as a Direct3D 11 renderer would, on\n"
    "    Lumisk's Direct3D 11 layer on Vulkan.\n"
    "\n"
    "COMMANDS\n"
    "    blur\n"
    "        Blurs an image by a circle-of-confusion image, or by a depth image and a\n"
    "        thin-lens camera. See lumisk blur --help.\n"
    "    demo\n"
    "        Renders a built-in scene, blurs it with each footprint and writes a\n"
    "        contact sheet. See lumisk demo --help.\n";

const char* const kToolFooter = LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS;

std::string BlurPage() {
  const auto choice = [](const std::string& option, const auto& names) {
    return "[" + option + " " + JoinedNames(names, "|", "|") + "]";
  };
  return "NAME\n"
         "    lumisk blur - blur an image file by depth of field\n"
         "\n"
         "SYNOPSIS\n" +
         SynopsisLines(
             "lumisk blur", "COLOUR --coc FILE -o OUT",
             {choice("--variant", FootprintNames()), choice("--precision", PrecisionNames()),
              choice("--encoding", EncodingNames()), choice("--layered", SwitchNames()),
              choice("--compression", ExrCompressionNames()), "[--max-radius N]",
              "[--scale-exponent N]", "[--verbose]", "[--stats]"}) +
         SynopsisLines("lumisk blur", "COLOUR --depth FILE --focus-distance METRES",
                       {"[--f-number N]", "[--focal-length MM]", "[--sensor-width MM]",
                        choice("--depth-encoding", DepthEncodingNames()),
                        "[--near METRES --far METRES]", "-o OUT", "[OPTIONS]"}) +
         "\n"
         "DESCRIPTION\n"
         "    Every pixel of COLOUR is spread over a footprint of the shape --variant\n"
         "    picks, as wide as its circle of confusion in pixels, clamped to\n"
         "    --max-radius. Each output pixel is the weighted mean of the footprints\n"
         "    that cover it.\n"
         "\n"
         "    The circle of confusion comes from --coc, or is computed on the CPU from\n"
         "    --depth with a thin lens of focal length F, f-number N and sensor width W,\n"
         "    focused at distance S: a point at distance D is blurred by the radius\n"
         "        0.5 * F^2 / (N * (S - F)) * (D - S) / D * (image width / W)  pixels,\n"
         "    negative in front of the focus plane. Where the circle of confusion has a\n"
         "    sign, the frame is blurred in near and far fields by default (--layered):\n"
         "    pixels of -1 or less, in front of the focus plane, apart from the rest, then\n"
         "    laid over them by how much of each pixel they cover, so that a blurred\n"
         "    foreground spreads over a sharp background as it does through a lens.\n"
         "\n"
         "    The library adds the footprints up as fixed-point integers scaled by\n"
         "    2^--scale-exponent, in sums of --precision bits. Unless --scale-exponent\n"
         "    is given, the tool takes the largest exponent that provably cannot\n"
         "    overflow them for this image: for its brightest channel and the radii its\n"
         "    pixels are spread with, however those pixels are arranged.\n";
}

std::string BlurFooter() {
  return "FILES\n"
         "    Input: EXR, HDR, TIFF, PNG, JPEG and any other format OpenImageIO reads.\n"
         "    COLOUR may be grey, grey and alpha, RGB or RGBA; alpha is ignored. Float\n"
         "    files are taken as linear light; 8- and 16-bit files are decoded from sRGB\n"
         "    to linear first. Of COC and DEPTH the first channel is used: a circle of\n"
         "    confusion must be stored as floats, and a depth stored as 8- or 16-bit\n"
         "    integers reads as 0 to 1, so it suits only --depth-encoding ndc or\n"
         "    reversed-ndc. All images must have the same size, at most " +
         std::to_string(ORBIQ::kMaxSourceSize) +
         " pixels on\n"
         "    a side. EXR files are read and written by OpenEXR; every other format\n"
         "    goes through OpenImageIO in lumisk-oiio.so, beside the program.\n"
         "\n"
         "    Output, chosen by the extension of OUT: PNG (8-bit), TIFF (16-bit), JPEG\n"
         "    (8-bit, quality 95, no chroma subsampling) or EXR (32-bit float, with\n"
         "    --compression), RGB.\n"
         "    With --encoding linear EXR holds the blurred colour in\n"
         "    linear light, unclamped, and PNG, TIFF and JPEG hold it clamped to 0 to 1\n"
         "    and encoded with the sRGB curve, as display files do. With --encoding\n"
         "    gamma every format holds the library's gamma-encoded result,\n"
         "    |colour|^(1/2.2): PNG, TIFF and JPEG clamp it to 0 to 1 and round it; EXR\n"
         "    keeps it as floats, unclamped and still gamma-encoded. OUT appears only\n"
         "    once it is complete: it is written to a temporary file in the same folder\n"
         "    and renamed.\n"
         "\n"
         "    Sequences: with --frames, a frame pattern names each frame's file, as\n"
         "    oiiotool's do: beauty.%04d.exr (%d for no padding) or beauty.####.exr (one\n"
         "    digit of zero padding per #, @ for one digit); frame 7 of both is\n"
         "    beauty.0007.exr. A frame that fails stops the run with its exit status;\n"
         "    the outputs of the frames before it stay.\n"
         "\n" LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS
         "\n"
         "EXAMPLES\n"
         "    lumisk blur render.exr --coc coc.exr -o blurred.png\n"
         "    lumisk blur photo.jpg --depth depth.exr --focus-distance 2.5 \\\n"
         "        --f-number 1.8 --focal-length 85 -o portrait.tif\n"
         "    lumisk blur frame.exr --depth z.exr --depth-encoding reversed-ndc \\\n"
         "        --near 0.1 --far inf --focus-distance 12 --variant block --stats \\\n"
         "        -o frame-dof.exr\n"
         "    lumisk blur render.exr --coc coc.exr --precision 32 --encoding gamma \\\n"
         "        --scale-exponent 20 -o as-lumisk-render.png\n";
}

std::string DemoPage() {
  return "NAME\n"
         "    lumisk demo - blur a built-in scene and write a contact sheet\n"
         "\n"
         "SYNOPSIS\n"
         "    lumisk demo [OUT] [--verbose] [--stats]\n"
         "\n"
         "DESCRIPTION\n"
         "    Renders a procedural scene with its depth: a finely textured floor and\n"
         "    objects at several distances, with small bright lights near and far that\n"
         "    show the shape of each footprint. Its circle of confusion comes from an\n"
         "    85 mm lens at f/1.4 on a 36 mm sensor, focused at 4 m in the middle\n"
         "    distance.\n"
         "\n" +
         Wrap(
             "The scene is blurred with each of the library's footprints and one image is "
             "written: the input and its circle of confusion (orange in front of the focus "
             "plane, blue behind it) above, " +
                 JoinedNames(FootprintNames(), ", ", " and ") + " below.",
             4, kPageWidth);
}

std::string DemoFooter() {
  return "FILES\n" +
         Wrap("OUT is a " + std::string(kOutputExtensions) + " file, " + DemoOptions{}.outputPath +
                  " by default, holding each footprint's gamma-encoded result in one field at "
                  "lumisk blur's default precision, as lumisk blur --encoding=gamma --layered=off "
                  "writes it.",
              4, kPageWidth) +
         "\n" LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS;
}

const char* FootprintDescription(kit::Footprint footprint) {
  switch (footprint) {
    case ORBIQ::LUMISK_FOOTPRINT_TENT: return "a tent (Bartlett) at full resolution";
    case ORBIQ::LUMISK_FOOTPRINT_BOX: return "a flat square";
    case ORBIQ::LUMISK_FOOTPRINT_BLOCK:
      return "the tent, with 2 x 2 blocks whose four pixels all have a circle of confusion "
             "above 2 spread as one";
    case ORBIQ::LUMISK_FOOTPRINT_OCTAGON:
      return "flat over an octagon, the nearest to a lens's round bokeh, with fractional radii "
             "blended";
  }
  return "";
}

#undef LUMISK_EXIT_STATUS
#undef LUMISK_ENVIRONMENT

}  // namespace lumisk_tool::help
