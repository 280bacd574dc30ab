/*
 * Builds the fixed parts of the manual pages: for the tool and the blur command, text to stand
 * before and after the option descriptions, and the same pair for the demo. Each page is one
 * string put together from literals already broken into lines, paragraphs that Wrap breaks to the
 * page width, and names or limits fetched from the tables that define them. SynopsisLines lays out
 * the blur command's long usage lines, and ExitStatusSection closes all three footers. The
 * environment section is a macro, not a function, so that it joins the literals beside it at
 * compile time; it is undefined again after its last use.
 */
#include "help_text.h"

#include <sstream>
#include <vector>

#include "channel_choice.h"
#include "colour_limits.h"
#include "command_line.h"
#include "exr_compression.h"
#include "image_io.h"
#include "lumisk.h"
#include "man_page_formatter.h"
#include "option_names.h"
#include "tool_error.h"

// Sections that the tool and both commands share.
#define LUMISK_ENVIRONMENT                                                            \
  "ENVIRONMENT\n"                                                                     \
  "    LUMISK_VK_DEVICE=INDEX|NAME\n"                                                 \
  "        The Vulkan device to run on, by its index or a part of its name; by\n"     \
  "        default the first discrete GPU, else the first suitable device, such as\n" \
  "        Mesa's CPU driver lavapipe.\n"                                             \
  "    LUMISK_VK_VALIDATION=1\n"                                                      \
  "        Runs with the Khronos validation layer where it is installed.\n"           \
  "    LUMISK_TILE_LIMIT_BYTES=N\n"                                                   \
  "        Lowers the bytes an accumulation grid may take below the device's\n"       \
  "        largest storage buffer, so that frames are blurred as smaller tiles. A\n"  \
  "        whole number above 0 in decimal digits; anything else is refused (exit\n"  \
  "        status 2).\n"

namespace lumisk_tool::help {
namespace {

// The limit on colours as messages write it.
std::string LargestColourText() {
  // A stream writes a floating-point value in general form, such as 1e+30, where std::to_string
  // would spell out 31 digits and six decimals. The text goes into a wrapped paragraph, so a short
  // form reads better there.
  std::ostringstream text;
  text << kLargestColour;
  return text.str();
}

// Each exit status with its meaning, then what every failure does.
std::string ExitStatusSection() {
  // The rows follow the order of kExitStatusMeanings, so a status added to that table shows up in
  // every footer without a change here.
  std::string section = "EXIT STATUS\n";
  for (const ExitStatusMeaning& exit : kExitStatusMeanings) {
    // Wrapped with an indent of 8, the column where the meanings start, so that the second and
    // later lines of a long meaning fall under its first.
    std::string lines = Wrap(exit.meaning, 8, kPageWidth);
    // The first line's indent of 8 is cut off and replaced by four spaces, the number and three
    // spaces, which is 8 columns again for a one-digit status. Status 2 gives "    2   " and then
    // its meaning. A number of two digits would push that first line one column to the right of
    // the rest.
    section += "    " + std::to_string(static_cast<int>(exit.status)) + "   " + lines.substr(8);
  }
  // Unlike the rows above, this paragraph is written by hand, so it has to be changed together
  // with how the tool handles failures and signals.
  return section +
         Wrap(
             "Every failure is one line on standard error, naming the file or the option, "
             "and leaves no output file behind. SIGINT, SIGTERM or SIGHUP stops a run at its "
             "next step: it removes its temporary file and ends by that signal, the outputs "
             "it completed before staying; the same signal again ends it at once.",
             4, kPageWidth);
}

// The command and its words, then each item where it still fits on the line,
// the lines after the first continuing under the words.
std::string SynopsisLines(const std::string& command, const std::string& words,
                          const std::vector<std::string>& items) {
  // The four spaces of indent, the command and the space after it. For "lumisk blur", 11
  // characters long, that makes 16 columns, which is where the words begin on the first line.
  const std::string continuation(4 + command.size() + 1, ' ');
  // The words go on the first line without a check of its length and are not broken, so they have
  // to be short enough to fit beside the command.
  std::string lines, line = "    " + command + " " + words;
  for (const std::string& item : items) {
    // The 1 counts the space before the item. A line of 60 characters and an item of 19 come to
    // 80: the item stays on the line if kPageWidth is 80 and moves to the next if it is 79. A line
    // may fill the page exactly.
    if (line.size() + 1 + item.size() > kPageWidth) {
      lines += line + "\n";
      // The continuation already ends in a space, so none is added. An item is kept whole, since a
      // break inside "[--option a|b]" would make the usage hard to read; one wider than the page
      // gets a line of its own and runs over.
      line = continuation + item;
    } else {
      line += " " + item;
    }
  }
  // The line still being filled has not been added to the finished ones yet. With no items, it is
  // the whole result.
  return lines + line + "\n";
}

}  // namespace

// A const pointer at namespace scope would be private to its source file; the extern declaration
// in the header, included above, is what lets other files link to it. The line breaks and indents
// are part of the text, so an edit has to keep each line within the page by hand.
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

std::string ToolFooter() {
  // The macro and the "\n" after it join into one literal before the + is applied, and the
  // std::string on the right makes the sum a string. The "\n" is the blank line between the two
  // sections.
  return LUMISK_ENVIRONMENT "\n" + ExitStatusSection();
}

std::string BlurPage() {
  // Makes one bracketed usage item from an option and its table of names: names a, b and c for
  // --variant give "[--variant a|b|c]". The separator is passed twice because JoinedNames takes
  // the one before the last name apart. The names parameter is generic, so that tables of
  // different types can be passed.
  const auto choice = [](const std::string& option, const auto& names) {
    return "[" + option + " " + JoinedNames(names, "|", "|") + "]";
  };
  // There is one synopsis for each source of the circle of confusion; the second spells out the
  // depth and lens options and leaves the shared ones to "[OPTIONS]". The lens formula wants F, S,
  // D and W in one unit. For 85 mm at f/1.4 on a 36 mm sensor, focused at 4000 mm, with an image
  // 1920 pixels wide, a point at 8000 mm gets about 17.6 pixels and one at 2000 mm about -35.2.
  // Far points level off near 35.2, while near ones keep growing.
  return "NAME\n"
         "    lumisk blur - blur an image file by depth of field\n"
         "\n"
         "SYNOPSIS\n" +
         SynopsisLines(
             "lumisk blur", "COLOUR --coc FILE -o OUT",
             {"[--layer NAME]", "[--coc-channel NAME]", choice("--variant", FootprintNames()),
              choice("--precision", PrecisionNames()), choice("--encoding", EncodingNames()),
              choice("--layered", SwitchNames()), choice("--occlusion", SwitchNames()),
              choice("--device", DeviceNames()), "[--threads N]",
              choice("--compression", ExrCompressionNames()), choice("-d", PixelTypeNames()),
              "[--max-radius N]", "[--scale-exponent N]", "[--strict]", "[--verbose]",
              "[--stats]"}) +
         SynopsisLines("lumisk blur", "COLOUR --depth FILE --focus-distance METRES",
                       {"[--depth-channel NAME]", "[--f-number N]", "[--focal-length MM]",
                        "[--sensor-width MM]", choice("--depth-encoding", DepthEncodingNames()),
                        "[--near METRES --far METRES]", "-o OUT", "[OPTIONS]"}) +
         "\n"
         "DESCRIPTION\n"
         "    Every pixel of COLOUR is spread over a footprint of the shape --variant\n"
         "    picks, as wide as its circle of confusion in pixels, clamped to\n"
         "    --max-radius. Each output pixel is the weighted mean of the footprints\n"
         "    that cover it. COLOUR's alpha, where it has one, is blurred with it as one\n"
         "    more channel, premultiplied (see FILES).\n"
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
         "    pixels are spread with, however those pixels are arranged. A given\n"
         "    --scale-exponent whose worst-case sums overflow is a warning that says by\n"
         "    how many bits, as are footprints whose rims round to nothing; --strict\n"
         "    makes them errors.\n";
}

std::string BlurFooter() {
  // A wrapped paragraph ends its own last line, so a "\n" between two of them is a blank line, and
  // without one the next starts directly below. The limit on colours, the preferred channel names
  // and the largest image size are fetched from the code that defines them; the rest is prose to
  // be kept in step by hand. The text holds %04d and %d, so it must be printed as plain text, not
  // used as a printf format. In the examples "\\\n" prints a backslash at the line's end, so that
  // a shell takes the command as one.
  return "FILES\n" +
         Wrap(
             "Input: EXR, HDR, TIFF, PNG, JPEG and any other format OpenImageIO reads, in "
             "regular files: a device, a named pipe, a socket or a folder is refused before "
             "any decoder sees it. A deep EXR, of several samples a pixel, is refused: flatten "
             "it first.",
             4, kPageWidth) +
         Wrap(
             "8- and 16-bit files are decoded from sRGB to linear first; float files are taken "
             "as linear light. Every red, green and blue value, and alpha, must be finite and at "
             "most " +
                 LargestColourText() +
                 " in magnitude: one pixel beyond would set the scale of the whole frame, so "
                 "a frame holding a NaN, an infinity or a larger value is refused, naming its "
                 "first such pixel.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Channels go by their names, in layers as EXR names them: in "
             "ViewLayer.Combined.R the part after the last dot, R, is the channel, of the "
             "layer ViewLayer.Combined. COLOUR is one layer's R, G and B: the layer --layer "
             "names; else the unnamed layer when it has R, G and B; else the one layer with "
             "R, G and B whose name ends in Combined, beauty or rgba, in any case; else the "
             "only layer with R, G and B; else a grey, the unnamed layer's Y or the one "
             "channel of a file of one (or of two with A). Several layers that fit alike are "
             "refused, and so is a file that holds no colour, its layers listed; every other "
             "channel is left alone.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Alpha: the colour layer's A is blurred with the colour, by the same footprints "
             "as one more channel, and written as the output's alpha; a pixel no footprint "
             "reaches comes out clear, (0, 0, 0, 0). EXR stores colour premultiplied by "
             "alpha, as it is blurred; PNG, and a TIFF that says so, store it straight: it is "
             "multiplied by alpha on reading, in linear light, and divided by it again on "
             "writing, a pixel of alpha 0 coming out black. JPEG holds no alpha, and so holds "
             "the colour over black.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Of COC and DEPTH one channel is read, chosen by its name: the only one, else the "
             "first of " +
                 PreferredNames(CocChannel({})) + " for COC and of " +
                 PreferredNames(DepthChannel({})) +
                 " for DEPTH that the file holds, in any case, where a layer's coc (L.coc) "
                 "comes right after coc, and the Z of a layer named Depth (L.Depth.Z), then a "
                 "layer's only channel Z (L.Z), right after depth; --coc-channel and "
                 "--depth-channel name another, and a file with several channels and none of "
                 "those names is refused. COLOUR may be COC or DEPTH too, as a render holds its "
                 "depth (lumisk blur render.exr --depth render.exr ...): the file is read once, "
                 "and there only the names that say coc or depth count, never the colour's own. "
                 "Channels that tie for the first name found are refused, unless one of them "
                 "alone is in COLOUR's view layer (ViewLayer of ViewLayer.Combined). Without --coc "
                 "or "
                 "--depth no channel of COLOUR is taken for either. "
                 "A circle of confusion must be stored as floats, and "
                 "a depth stored as 8- or 16-bit integers reads as 0 to 1, so it suits only "
                 "--depth-encoding ndc or reversed-ndc. All images must have the same size, "
                 "at most " +
                 std::to_string(ORBIQ::LUMISK_MAX_SOURCE_SIZE) +
                 " pixels on a side, and COC or DEPTH must start its data window where COLOUR "
                 "does. EXR files are read and written by OpenEXR; every other format goes "
                 "through OpenImageIO in lumisk-oiio.so, beside the program.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Output, chosen by the extension of OUT: PNG (8-bit), TIFF (16-bit), JPEG "
             "(8-bit, quality 95, no chroma subsampling) or EXR (with --compression, of "
             "COLOUR's pixel type: half where every channel the colour is read from is half, "
             "else float; -d half or -d float chooses), holding R, G and B, and A where COLOUR "
             "has alpha, named in COLOUR's layer: ViewLayer.Combined.R, .G, .B and .A in, the "
             "same out.",
             4, kPageWidth) +
         "    With --encoding linear EXR holds the blurred colour in\n"
         "    linear light, unclamped, and PNG, TIFF and JPEG hold it clamped to 0 to 1\n"
         "    and encoded with the sRGB curve, as display files do. With --encoding\n"
         "    gamma every format holds the library's gamma-encoded result,\n"
         "    |colour|^(1/2.2): PNG, TIFF and JPEG clamp it to 0 to 1 and round it; EXR\n"
         "    keeps it as floats, unclamped and still gamma-encoded. An EXR output keeps\n"
         "    COLOUR's data and display windows; PNG, TIFF and JPEG hold the data\n"
         "    window's pixels alone.\n"
         "\n" +
         Wrap(
             "An EXR output from an EXR COLOUR carries every attribute of COLOUR's header but "
             "those of the file's own layout (channels, compression, line order, tiles, chunk "
             "count, type, part name, version and views): its chromaticities, timecode, frame "
             "rate, owner, camera matrices and the renderer's own attributes; in a sequence "
             "each frame its own.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Overscan: a data window larger than the display window is blurred whole and kept, "
             "so pixels beyond the frame's edge spread into it as they do through a lens. Render "
             "with an overscan of the largest radius and the borders come out as the lens saw "
             "them.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "OUT appears only once it is complete: it is written to a hidden temporary file "
             "beside it, .OUT.lumisk-PID-XXXXXX, every write checked, then synced and renamed "
             "over OUT. A symbolic link is written through, to the file it leads to, and "
             "stays a link; an existing file keeps its permissions; a folder, a device, a "
             "named pipe or a socket at OUT or at the end of its links is refused, never "
             "replaced. An OUT that would replace an input of the run, of any frame, is "
             "refused before anything is read. A run killed before it could remove its "
             "temporary file (SIGKILL) leaves it behind; the next run writing that OUT "
             "removes it.",
             4, kPageWidth) +
         "\n" +
         Wrap(
             "Sequences: with --frames, and only with it, a frame pattern names each frame's "
             "file, as oiiotool's do: beauty.%04d.exr (%d for no padding) or beauty.#.exr, "
             "where each # stands for four digits of zero padding and each @ for one "
             "(beauty.@@@.exr pads to three); frame 7 of beauty.%04d.exr and of beauty.#.exr "
             "is beauty.0007.exr. Without --frames every name is a file's own: render@2x.exr "
             "is read as it is named. A frame that fails stops the run with its exit status; "
             "the outputs of the frames before it stay, and a frame is announced only once "
             "its output is complete.",
             4, kPageWidth) +
         "\n" LUMISK_ENVIRONMENT "\n" + ExitStatusSection() +
         "\n"
         "EXAMPLES\n"
         "    lumisk blur render.exr --coc coc.exr -o blurred.png\n"
         "    lumisk blur photo.jpg --depth depth.exr --focus-distance 2.5 \\\n"
         "        --f-number 1.8 --focal-length 85 -o portrait.tif\n"
         "    lumisk blur frame.exr --depth z.exr --depth-encoding reversed-ndc \\\n"
         "        --near 0.1 --far inf --focus-distance 12 --variant block --stats \\\n"
         "        -o frame-dof.exr\n"
         "    lumisk blur render.exr --coc coc.exr --precision 32 --encoding gamma \\\n"
         "        --scale-exponent 20 -o as-lumisk-render.png\n"
         "    lumisk blur blender.exr --depth blender.exr --focus-distance 4 \\\n"
         "        --layer ViewLayer.Combined -d half -o blurred.exr\n";
}

std::string DemoPage() {
  // The footprints' names come from the same table as the --variant choices, here joined as a
  // sentence has them: a, b and c become "a, b and c". The camera's figures are typed into the
  // text, so a change to the demo's lens or focus has to be made here too.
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
  // A default-constructed DemoOptions supplies the file name, so the page shows whatever default
  // the options really start from. The encoding and the single field are stated by hand, and have
  // to follow the demo's settings if those change.
  return "FILES\n" +
         Wrap("OUT is a " + OutputExtensions() + " file, " + DemoOptions{}.outputPath +
                  " by default, holding each footprint's gamma-encoded result in one field at "
                  "lumisk blur's default precision, as lumisk blur --encoding=gamma --layered=off "
                  "writes it.",
              4, kPageWidth) +
         "\n" LUMISK_ENVIRONMENT "\n" + ExitStatusSection();
}

#undef LUMISK_ENVIRONMENT

}  // namespace lumisk_tool::help
