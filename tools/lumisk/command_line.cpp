#include "command_line.h"

#include <CLI/CLI.hpp>
#include <cmath>
#include <limits>
#include <memory>

#include "frame_list.h"
#include "frame_pattern.h"
#include "help_text.h"
#include "image_io.h"
#include "man_page_formatter.h"
#include "precision.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// The validators below word their own messages; CLI11 puts the option's name
// in front of them.

CLI::Validator WholeNumberIn(long long lowest, long long highest) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        size_t used = 0;
        long long value = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (!text.empty() && used == text.size() && value >= lowest && value <= highest) return "";
        return text + " is not a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest);
      },
      "");
}

CLI::Validator NumberAboveZero(bool infinityAllowed) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        size_t used = 0;
        double value = std::numeric_limits<double>::quiet_NaN();
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        const bool finiteEnough = std::isfinite(value) || (infinityAllowed && value > 0.0);
        if (used == text.size() && value > 0.0 && finiteEnough) return "";
        return text +
               (infinityAllowed ? " is not a number above 0" : " is not a finite number above 0");
      },
      "");
}

CLI::Validator OneOf(std::vector<std::string> names) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        std::string list;
        for (const std::string& name : names) {
          if (text == name) return "";
          list += (list.empty() ? "" : ", ") + name;
        }
        return text + " is not one of " + list;
      },
      "");
}

void CheckOutputName(const std::string& option, const std::string& path) {
  if (!OutputFormatFor(path))
    throw BadUsage(option + " " + path + ": the output must be a " + kOutputExtensions + " file");
}

struct LensOptions {
  CLI::Option* focusDistance;
  CLI::Option* nearPlane;
  CLI::Option* farPlane;
};

LensOptions AddLensOptions(CLI::App& blur, BlurOptions& options, CLI::Option* depth,
                           std::string& encoding) {
  const std::string group = "LENS (with --depth)";
  auto distance = [&](const std::string& name, double& value, const std::string& text,
                      const std::string& unit) {
    return blur.add_option(name, value, text)
        ->type_name(unit)
        ->group(group)
        ->needs(depth)
        ->check(NumberAboveZero(name == "--far"));
  };
  LensOptions added;
  added.focusDistance = distance("--focus-distance", options.lens.focusDistance,
                                 "Distance along the view axis to the plane in focus, beyond the "
                                 "focal length. Needed with --depth.",
                                 "METRES");
  distance("--f-number", options.lens.fNumber,
           "The lens's f-number, focal length over aperture diameter. Default: 2.", "N");
  distance("--focal-length", options.lens.focalLengthMm, "The lens's focal length. Default: 50.",
           "MM");
  distance("--sensor-width", options.lens.sensorWidthMm,
           "Width of the sensor, which the image's width spans. Default: 36.", "MM");
  blur.add_option("--depth-encoding", encoding,
                  "How DEPTH stores depth: linear, the distance along the view axis in metres; "
                  "ndc, Direct3D device depth, 0 at --near and 1 at --far; reversed-ndc, 1 at "
                  "--near and 0 at --far. Default: linear.")
      ->type_name("linear|ndc|reversed-ndc")
      ->group(group)
      ->needs(depth)
      ->check(OneOf({"linear", "ndc", "reversed-ndc"}));
  added.nearPlane = distance("--near", options.depthStorage.nearPlane,
                             "The near clip plane, for ndc and reversed-ndc.", "METRES");
  added.farPlane = distance("--far", options.depthStorage.farPlane,
                            "The far clip plane, for ndc and reversed-ndc; may be inf.", "METRES");
  return added;
}

// The relations between options that no single option's check can see.
void CheckBlurOptions(BlurOptions& options, const std::string& encoding, const LensOptions& lens) {
  if (options.cocPath.empty() && options.depthPath.empty())
    throw BadUsage(
        "blur: give the circle of confusion with --coc FILE or a depth with --depth FILE");
  CheckOutputName("--output", options.outputPath);
  if (options.depthPath.empty()) return;
  if (!lens.focusDistance->count()) throw BadUsage("--depth needs --focus-distance");
  if (options.lens.focusDistance <= options.lens.focalLengthMm * 1e-3)
    throw BadUsage("--focus-distance: " + lens.focusDistance->as<std::string>() +
                   " m is not beyond the focal length");
  options.depthStorage.encoding = encoding == "ndc"            ? DepthEncoding::kNdc
                                  : encoding == "reversed-ndc" ? DepthEncoding::kReversedNdc
                                                               : DepthEncoding::kLinear;
  const bool device = options.depthStorage.encoding != DepthEncoding::kLinear;
  if (!device && (lens.nearPlane->count() || lens.farPlane->count()))
    throw BadUsage("--near and --far apply only to --depth-encoding ndc or reversed-ndc");
  if (device && !(lens.nearPlane->count() && lens.farPlane->count()))
    throw BadUsage("--depth-encoding " + encoding + " needs --near and --far");
  if (device && !(options.depthStorage.farPlane > options.depthStorage.nearPlane))
    throw BadUsage("--far: " + lens.farPlane->as<std::string>() + " is not beyond --near");
}

// Frame patterns and --frames come together: a pattern alone names no file,
// and a list without one would write every frame to one file.
void CheckFrames(const BlurOptions& options) {
  const std::pair<const char*, const std::string*> paths[] = {{"COLOUR", &options.colourPath},
                                                              {"--coc", &options.cocPath},
                                                              {"--depth", &options.depthPath},
                                                              {"--output", &options.outputPath}};
  bool anyPattern = false;
  for (const auto& [name, path] : paths) {
    const bool pattern = ParseFramePattern(*path).has_value();
    anyPattern = anyPattern || pattern;
    if (pattern && options.frames.empty())
      throw BadUsage(std::string(name) + " " + *path +
                     " is a frame pattern: give its frames with --frames");
  }
  if (!options.frames.empty() && !ParseFramePattern(options.outputPath))
    throw BadUsage(anyPattern ? "--output " + options.outputPath +
                                    ": with --frames the output is a frame pattern too, such as "
                                    "out.%04d.exr"
                              : "--frames needs frame patterns, such as beauty.%04d.exr or "
                                "beauty.####.exr");
}

// The exponent's range depends on the precision, which its own check cannot see.
void CheckScaleExponent(const BlurOptions& options) {
  const int32_t largest = ORBIQ::LargestScaleExponent(options.precision);
  if (options.scaleExponent && *options.scaleExponent > largest)
    throw BadUsage("--scale-exponent: " + std::to_string(*options.scaleExponent) + " is beyond " +
                   std::to_string(largest) + ", the largest with --precision " +
                   std::to_string(static_cast<int>(options.precision)));
}

// Also moves the command's help flag after them, where a manual page lists it.
void AddReportingFlags(CLI::App& command, bool& verbose, bool& stats) {
  command.add_flag("--verbose", verbose,
                   "Prints the images' sizes, the radius and the scale exponent used, and why.");
  command.add_flag("--stats", stats,
                   "Prints the size of each frame, the time the device spent on it, its scale "
                   "exponent and the headroom its worst-case sums leave, in bits.");
  command.set_help_flag();
  command.set_help_flag("-h,--help", "Prints this page.");
}

}  // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
  Command command;
  CLI::App app(help::kTool, "lumisk");
  app.formatter(std::make_shared<ManPageFormatter>());
  app.footer(help::kToolFooter);
  app.option_defaults()->group("OPTIONS");
  app.set_help_flag("-h,--help", "Prints this page.");
  app.require_subcommand(0, 1);

  BlurOptions& blur = command.blur;
  CLI::App* blurApp = app.add_subcommand("blur", help::kBlur);
  blurApp->footer(help::kBlurFooter);
  blurApp->add_option("COLOUR", blur.colourPath, "The image to blur.")->required();
  blurApp
      ->add_option("-o,--output", blur.outputPath,
                   "Where to write the result: a .png, .tif, .tiff, .jpg, .jpeg or .exr file "
                   "(see FILES).")
      ->type_name("OUT")
      ->required();
  CLI::Option* coc = blurApp->add_option(
      "--coc", blur.cocPath,
      "The circle of confusion of each pixel: its blur radius in pixels, negative in front "
      "of the focus plane (see --layered).");
  coc->type_name("FILE");
  CLI::Option* depth = blurApp->add_option(
      "--depth", blur.depthPath,
      "The depth of each pixel, turned into a circle of confusion with the LENS options.");
  depth->type_name("FILE")->excludes(coc);
  std::string variant = "octagon";
  blurApp
      ->add_option("--variant", variant,
                   "The footprint. octagon: flat over an octagon, the nearest to a lens's round "
                   "bokeh, with fractional radii blended. tent: a tent (Bartlett) at full "
                   "resolution, Lumisk_Render. box: a flat square, Lumisk_RenderBox. block: the "
                   "tent, with 2 x 2 blocks whose four pixels all have a circle of confusion "
                   "above 2 spread as one, Lumisk_RenderQuarterRes. Default: octagon.")
      ->type_name("octagon|tent|box|block")
      ->check(OneOf({"octagon", "tent", "box", "block"}));
  int maxRadius = 0, scaleExponent = 0;
  CLI::Option* radiusOption =
      blurApp
          ->add_option("--max-radius", maxRadius,
                       "The largest blur radius in pixels, 0 to 64; larger circles of confusion "
                       "are clamped to it. Default: the largest in the image, at most 64.")
          ->type_name("N")
          ->check(WholeNumberIn(0, 64));
  CLI::Option* exponentOption =
      blurApp
          ->add_option("--scale-exponent", scaleExponent,
                       "The library's fixed-point scale 2^N, 0 to 31 with 32-bit sums, 0 to 62 "
                       "with 64-bit ones. Too small an N rounds the widest footprints to "
                       "nothing, too large an N overflows the sums at bright, sharp pixels. "
                       "Default: the largest N that cannot overflow for this image, its "
                       "brightest channel and the radii of its circle of confusion, at "
                       "--max-radius, --variant and --precision; --stats prints it.")
          ->type_name("N")
          ->check(WholeNumberIn(0, ORBIQ::LargestScaleExponent(ORBIQ::LUMISK_PRECISION_64)));
  std::string precision = "64";
  blurApp
      ->add_option("--precision", precision,
                   "Bits in each of the library's sums: 64 leaves room for HDR colours and wide "
                   "footprints at once, 32 is what the library's three frame calls use. "
                   "Default: 64.")
      ->type_name("32|64")
      ->check(OneOf({"32", "64"}));
  std::string outputEncoding = "linear";
  blurApp
      ->add_option("--encoding", outputEncoding,
                   "What the library writes. linear: the blurred colour in linear light, "
                   "stored as it is in EXR and encoded with the sRGB curve for PNG, TIFF and "
                   "JPEG. gamma: |colour|^(1/2.2), stored as it is in every format, as the "
                   "library's three frame calls write it. Default: linear.")
      ->type_name("linear|gamma")
      ->check(OneOf({"linear", "gamma"}));
  std::string layered;
  blurApp
      ->add_option("--layered", layered,
                   "Near and far fields: pixels whose circle of confusion is -1 or less, in "
                   "front of the focus plane, are blurred apart from the rest and laid over "
                   "them, so a blurred foreground spreads over a sharp background. Default: on "
                   "when the circle of confusion holds a negative value (--depth gives one "
                   "in front of the focus plane), else off.")
      ->type_name("on|off")
      ->check(OneOf({"on", "off"}));
  std::string compression = NameOf(kDefaultExrCompression);
  CLI::Option* compressionOption =
      blurApp
          ->add_option("--compression", compression,
                       "How an EXR output is compressed, with OpenEXR's methods of those names. "
                       "none, rle, zips, zip and piz are lossless; pxr24 rounds each float to "
                       "24 bits. Default: zip, lossless and about as quick to write as none at "
                       "half the size.")
          ->type_name("none|rle|zips|zip|piz|pxr24")
          ->check(OneOf({"none", "rle", "zips", "zip", "piz", "pxr24"}));
  std::string frames;
  CLI::Option* framesOption =
      blurApp
          ->add_option("--frames", frames,
                       "The frames of a sequence: single frames, ranges and ranges with a step, "
                       "separated by commas, such as 1-240, 1-240x2 or 1,5,10-20. COLOUR, the "
                       "circle of confusion or depth and the output are then frame patterns "
                       "(see FILES); an input that is not one serves every frame.")
          ->type_name("LIST");
  CLI::Option* quiet =
      blurApp->add_flag("--quiet", blur.quiet, "Prints no progress and no warnings.");
  AddReportingFlags(*blurApp, blur.verbose, blur.stats);
  std::string encoding = "linear";
  const LensOptions lens = AddLensOptions(*blurApp, blur, depth, encoding);

  DemoOptions& demo = command.demo;
  CLI::App* demoApp = app.add_subcommand("demo", help::kDemo);
  demoApp->footer(help::kDemoFooter);
  demoApp->add_option("OUT", demo.outputPath, "Where to write the contact sheet.");
  AddReportingFlags(*demoApp, demo.verbose, demo.stats);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    command.helpText = app.help();
    return command;
  } catch (const CLI::ParseError& error) {
    throw BadUsage(error.what());
  }

  if (blurApp->parsed()) {
    command.kind = Command::Kind::kBlur;
    blur.footprint = *kit::FootprintNamed(variant);
    if (radiusOption->count()) blur.maxRadius = static_cast<uint32_t>(maxRadius);
    blur.precision = precision == "32" ? ORBIQ::LUMISK_PRECISION_32 : ORBIQ::LUMISK_PRECISION_64;
    blur.encoding =
        outputEncoding == "gamma" ? ORBIQ::LUMISK_ENCODING_GAMMA : ORBIQ::LUMISK_ENCODING_LINEAR;
    if (!layered.empty()) blur.layered = layered == "on";
    blur.exrCompression = *ExrCompressionNamed(compression);
    if (compressionOption->count() && OutputFormatFor(blur.outputPath) != OutputFormat::kExr)
      throw BadUsage("--compression applies only to an .exr output, not to " + blur.outputPath);
    if (exponentOption->count()) blur.scaleExponent = scaleExponent;
    if (framesOption->count()) blur.frames = ParseFrameList(frames);
    if (quiet->count() && (blur.verbose || blur.stats))
      throw BadUsage("--quiet prints nothing, so it goes with neither --verbose nor --stats");
    CheckScaleExponent(blur);
    CheckFrames(blur);
    CheckBlurOptions(blur, encoding, lens);
  } else if (demoApp->parsed()) {
    command.kind = Command::Kind::kDemo;
    CheckOutputName("OUT", demo.outputPath);
  } else {
    throw BadUsage("no command given: lumisk blur or lumisk demo (lumisk --help explains both)");
  }
  return command;
}

}  // namespace lumisk_tool
