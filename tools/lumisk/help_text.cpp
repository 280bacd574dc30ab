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
    "    lumisk blur COLOUR --coc FILE -o OUT [--variant octagon|tent|box|block]\n"
    "                [--precision 32|64] [--encoding linear|gamma] [--layered on|off]\n"
    "                [--compression none|rle|zips|zip|piz|pxr24]\n"
    "                [--max-radius N] [--scale-exponent N] [--verbose] [--stats]\n"
    "    lumisk blur COLOUR --depth FILE --focus-distance METRES [--f-number N]\n"
    "                [--focal-length MM] [--sensor-width MM]\n"
    "                [--depth-encoding linear|ndc|reversed-ndc]\n"
    "                [--near METRES --far METRES] -o OUT [OPTIONS]\n"
    "\n"
    "DESCRIPTION\n"
    "    Every pixel of COLOUR is spread over a footprint as wide as its circle of\n"
    "    confusion in pixels, clamped to --max-radius: by default a flat octagon,\n"
    "    the nearest to a lens's round bokeh, blended between the two whole radii\n"
    "    around a fractional one; or, with --variant, a tent, box or block footprint\n"
    "    of the truncated radius. Each output pixel is the weighted mean of the\n"
    "    footprints that cover it.\n"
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
    "    2^--scale-exponent, in 64-bit sums by default. Unless --scale-exponent is\n"
    "    given, the tool takes the largest exponent that provably cannot overflow\n"
    "    them for this image: for its brightest channel and the radii its pixels\n"
    "    are spread with, however those pixels are arranged.\n";

const char* const kBlurFooter =
    "FILES\n"
    "    Input: EXR, HDR, TIFF, PNG, JPEG and any other format OpenImageIO reads.\n"
    "    COLOUR may be grey, grey and alpha, RGB or RGBA; alpha is ignored. Float\n"
    "    files are taken as linear light; 8- and 16-bit files are decoded from sRGB\n"
    "    to linear first. Of COC and DEPTH the first channel is used: a circle of\n"
    "    confusion must be stored as floats, and a depth stored as 8- or 16-bit\n"
    "    integers reads as 0 to 1, so it suits only --depth-encoding ndc or\n"
    "    reversed-ndc. All images must have the same size, at most 16384 pixels on\n"
    "    a side. EXR files are read and written by OpenEXR; every other format\n"
    "    goes through OpenImageIO in lumisk-oiio.so, beside the program.\n"
    "\n"
    "    Output, chosen by the extension of OUT: PNG (8-bit), TIFF (16-bit), JPEG\n"
    "    (8-bit, quality 95, no chroma subsampling) or EXR (32-bit float, with\n"
    "    --compression, zip by default), RGB.\n"
    "    With --encoding linear, the default, EXR holds the blurred colour in\n"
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
    "    distance. The scene is blurred with each of the four footprints and one\n"
    "    image is written: the input and its circle of confusion (orange in front\n"
    "    of the focus plane, blue behind it) above, octagon, tent, box and block\n"
    "    below.\n";

const char* const kDemoFooter =
    "FILES\n"
    "    OUT is a .png, .tif, .tiff, .jpg, .jpeg or .exr file, lumisk-demo.png by\n"
    "    default, holding the library's gamma-encoded results of its three frame\n"
    "    calls with 32-bit sums, as lumisk blur --precision 32 --encoding gamma\n"
    "    writes them.\n"
    "\n" LUMISK_ENVIRONMENT "\n" LUMISK_EXIT_STATUS;

#undef LUMISK_EXIT_STATUS
#undef LUMISK_ENVIRONMENT

}  // namespace lumisk_tool::help
