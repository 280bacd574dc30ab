#include "help_text.h"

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

const char* const kBlur =
    "NAME\n"
    "    lumisk blur - blur an image file by depth of field\n"
    "\n"
    "SYNOPSIS\n"
    "    lumisk blur COLOUR --coc FILE -o OUT [--variant tent|box|block]\n"
    "                [--max-radius N] [--scale-exponent N] [--verbose] [--stats]\n"
    "    lumisk blur COLOUR --depth FILE --focus-distance METRES [--f-number N]\n"
    "                [--focal-length MM] [--sensor-width MM]\n"
    "                [--depth-encoding linear|ndc|reversed-ndc]\n"
    "                [--near METRES --far METRES] -o OUT [OPTIONS]\n"
    "\n"
    "DESCRIPTION\n"
    "    Every pixel of COLOUR is spread over a square footprint whose half-width is\n"
    "    its circle of confusion in pixels, truncated and clamped to --max-radius;\n"
    "    each output pixel is the weighted mean of the footprints that cover it.\n"
    "\n"
    "    The circle of confusion comes from --coc, or is computed on the CPU from\n"
    "    --depth with a thin lens of focal length F, f-number N and sensor width W,\n"
    "    focused at distance S: a point at distance D is blurred by the radius\n"
    "        0.5 * F^2 / (N * (S - F)) * |D - S| / D * (image width / W)  pixels.\n";

const char* const kBlurFooter =
    "FILES\n"
    "    Input: EXR, HDR, TIFF, PNG, JPEG and any other format OpenImageIO reads.\n"
    "    COLOUR may be grey, grey and alpha, RGB or RGBA; alpha is ignored. Float\n"
    "    files are taken as linear light; 8- and 16-bit files are decoded from sRGB\n"
    "    to linear first. Of COC and DEPTH the first channel is used: a circle of\n"
    "    confusion must be stored as floats, and a depth stored as 8- or 16-bit\n"
    "    integers reads as 0 to 1, so it suits only --depth-encoding ndc or\n"
    "    reversed-ndc. All images must have the same size, at most 16384 pixels on\n"
    "    a side.\n"
    "\n"
    "    Output, chosen by the extension of OUT: PNG (8-bit), TIFF (16-bit) or EXR\n"
    "    (32-bit float), RGB. The values are the library's result, which is\n"
    "    gamma-encoded as |colour|^(1/2.2), not linear: PNG and TIFF clamp them to\n"
    "    0 to 1 and round them; EXR keeps them as floats, unclamped and still\n"
    "    gamma-encoded. OUT appears only once it is complete: it is written to a\n"
    "    temporary file in the same folder and renamed.\n"
    "\n" LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS
    "\n"
    "EXAMPLES\n"
    "    lumisk blur render.exr --coc coc.exr -o blurred.png\n"
    "    lumisk blur photo.jpg --depth depth.exr --focus-distance 2.5 \\\n"
    "        --f-number 1.8 --focal-length 85 -o portrait.tif\n"
    "    lumisk blur frame.exr --depth z.exr --depth-encoding reversed-ndc \\\n"
    "        --near 0.1 --far inf --focus-distance 12 --variant block --stats \\\n"
    "        -o frame-dof.exr\n";

const char* const kDemo =
    "NAME\n"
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
    "    distance. The scene is blurred with each of the three footprints and one\n"
    "    image is written: the input and its circle of confusion (orange in front\n"
    "    of the focus plane, blue behind it) above, tent, box and block below.\n";

const char* const kDemoFooter =
    "FILES\n"
    "    OUT is a .png, .tif, .tiff or .exr file, lumisk-demo.png by default, written\n"
    "    as lumisk blur writes its output.\n"
    "\n" LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS;

#undef LUMISK_EXIT_STATUS
#undef LUMISK_ENVIRONMENT

}  // namespace lumisk_tool::help
