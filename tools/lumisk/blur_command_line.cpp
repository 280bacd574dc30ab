/*
 * Declares the options of the blur subcommand with CLI11 and afterwards checks the combinations no
 * single option can see. AddBlurCommand binds the options to fields of BlurOptions and
 * BlurCommandLine, and keeps handles to those whose presence on the command line matters later.
 * The parse then fills the fields, and FinishBlurOptions turns the frame list's text into frames
 * and throws BadUsage at the first combination it refuses. CLI11 keeps references to the fields,
 * so both objects must outlive the parse. Several help texts quote a field's value at declaration,
 * so defaults have to be in place before AddBlurCommand runs.
 */
#include "blur_command_line.h"

#include <sstream>

#include "frame_list.h"
#include "frame_pattern.h"
#include "help_text.h"
#include "image_io.h"
#include "lumisk.h"
#include "name_choice.h"
#include "number_checks.h"
#include "option_names.h"
#include "polygon_shape.h"
#include "precision.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// An option that takes a name of the table into value; its help ends with
// the name of the value it holds now, the default, and why, if why is given.
template <typename Value>
CLI::Option* AddChoice(CLI::App& command, const std::string& name, Value& value,
                       const NameTable<Value>& table, const std::string& text,
                       const std::string& why = "") {
  // transform and not check, since a transform may replace the typed text before CLI11 converts it
  // to Value. The default is read from value now; changing value after this call would leave the
  // help out of date.
  return command.add_option(name, value, text + " Default: " + NameFor(table, value) + why + ".")
      ->type_name(JoinedNames(table, "|", "|"))
      ->transform(NameIn(table));
}

// The inputs and the output; returns --depth, which the lens options need.
CLI::Option* AddFiles(CLI::App& command, BlurOptions& options) {
  // A name without dashes makes a positional argument.
  command
      .add_option("COLOUR", options.colourPath,
                  "The image to blur: one layer's R, G and B, and its A where it has one (see "
                  "FILES).")
      ->required();
  command
      .add_option("--layer", options.layer,
                  "The layer of COLOUR to blur, by the part of its channels' names before the "
                  "last dot: ViewLayer.Combined for ViewLayer.Combined.R, .G, .B and .A. "
                  "Default: the unnamed layer when it has R, G and B, else the one layer whose "
                  "name ends in Combined, beauty or rgba, else the only layer with R, G and B.")
      ->type_name("NAME");
  command
      .add_option("-o,--output", options.outputPath,
                  "Where to write the result: a " + OutputExtensions() + " file (see FILES).")
      ->type_name("OUT")
      ->required();
  // Neither --coc nor --depth is required here, as either will do; CheckInputsAndLens asks for one
  // of them after the parse.
  CLI::Option* coc = command.add_option(
      "--coc", options.cocPath,
      "The circle of confusion of each pixel: its blur radius in pixels, negative in front "
      "of the focus plane (see --layered). May be COLOUR itself, read with it in one pass.");
  coc->type_name("FILE");
  CLI::Option* depth = command.add_option(
      "--depth", options.depthPath,
      "The depth of each pixel, turned into a circle of confusion with the LENS options. May "
      "be COLOUR itself, a render's Z read with its colour in one pass.");
  // With excludes the parse itself refuses both options together, so later checks need not handle
  // that case.
  depth->type_name("FILE")->excludes(coc);
  // Shared by both channel options. The file option supplies its own name for the help text, and
  // needs makes the parse refuse --coc-channel without --coc, or --depth-channel without --depth.
  const auto channel = [&](const std::string& name, std::optional<std::string>& value,
                           const ChannelChoice& choice, CLI::Option* file) {
    command
        .add_option(
            name, value,
            "The channel of the " + file->get_name() +
                " file to read. Default: its only channel, else the first of " +
                RankedNames(choice) + " it holds, in any case; in COLOUR's own file only " +
                NamesInColoursFile(choice) +
                " count (see FILES). A file with none of them, or with several of the first "
                "it holds, is refused.")
        ->type_name("NAME")
        ->needs(file);
  };
  channel("--coc-channel", options.cocChannel, CocChannel({}), coc);
  channel("--depth-channel", options.depthChannel, DepthChannel({}), depth);
  return depth;
}

std::string VariantText() {
  std::string text = "The footprint.";
  for (const auto& [name, footprint] : FootprintNames()) {
    // Null for a footprint that no frame call renders; its help entry then ends with the
    // description.
    const char* call = kit::EntryFor(footprint).frameCall;
    text += " " + name + ": " + kit::EntryFor(footprint).info.description +
            (call ? std::string(", ") + call : std::string()) + ".";
  }
  return text;
}

// Which footprints occlusion cuts, as the library says of each.
std::string OcclusionText() {
  // Either table can stay empty, and its clause is then left out of the sentence below.
  NameTable<kit::Footprint> cut, uncut;
  for (const auto& [name, footprint] : FootprintNames())
    (kit::EntryFor(footprint).info.cutByOcclusion ? cut : uncut).push_back({name, footprint});
  std::string text =
      "Occlusion at depth edges, in near and far fields: a light's edge pixels blur with the "
      "light";
  if (!cut.empty())
    text += ", and the far footprints of " + JoinedNames(cut, ", ", " and ") +
            " are cut by the near and in-focus pixels in front of them, as a lens cuts a light "
            "behind an edge";
  if (!uncut.empty())
    text += "; " + JoinedNames(uncut, ", ", " and ") + " take the first of the two only";
  return text + ". One field has no depth edges to occlude at.";
}

// What the library is asked for: the footprint, the radius the grids are
// padded for, the scale and width of its sums, the encoding and the fields.
void AddEffectOptions(CLI::App& command, BlurOptions& options, BlurCommandLine& line) {
  AddChoice(command, "--variant", options.footprint, FootprintNames(), VariantText());
  // The help takes its defaults from a fresh Aperture and not from options.aperture, so a caller
  // that presets other values there must change these texts too.
  const Aperture defaults;
  line.blades =
      command
          .add_option("--blades", options.aperture.blades,
                      "The blades of --variant polygon's aperture, 3 to 9: its edges. Default: " +
                          std::to_string(defaults.blades) + ".")
          ->type_name("N")
          ->check(WholeNumberIn(ORBIQ::kFewestBlades, ORBIQ::kMostBlades));
  // The angle has no range, only the demand that it is finite, because turning by one blade's
  // angle changes nothing: with 5 blades, 0 and 72 degrees are the same polygon.
  line.rotation =
      command
          .add_option("--rotation", options.aperture.rotation,
                      "The angle of --variant polygon's first vertex in degrees, anticlockwise "
                      "from the image's right; a blade's angle apart is the same polygon. "
                      "Default: " +
                          (std::ostringstream() << defaults.rotation).str() +
                          ", a vertex at the image's right.")
          ->type_name("DEG")
          ->check(FiniteNumber());
  const std::string largestRadius = std::to_string(ORBIQ::LUMISK_MAX_RADIUS);
  // The field is an optional: left out, it stays empty and Blur takes DefaultMaxRadius of each
  // frame's own circle of confusion, so frames of one sequence can differ. A typed 0 counts as
  // given.
  command
      .add_option("--max-radius", options.maxRadius,
                  "The largest blur radius in pixels, 0 to " + largestRadius +
                      "; larger circles of confusion are clamped to it. Default: the largest in "
                      "the image, at most " +
                      largestRadius + ".")
      ->type_name("N")
      ->check(WholeNumberIn(0, ORBIQ::LUMISK_MAX_RADIUS));
  // --precision may come later on the command line, so the parse checks only against the 64-bit
  // limit. An exponent too large for 32-bit sums gets through here and is left to
  // CheckScaleExponent.
  const int32_t largestNarrow = ORBIQ::LargestScaleExponent(ORBIQ::LUMISK_PRECISION_32);
  const int32_t largestWide = ORBIQ::LargestScaleExponent(ORBIQ::LUMISK_PRECISION_64);
  command
      .add_option("--scale-exponent", options.scaleExponent,
                  "The library's fixed-point scale 2^N, 0 to " + std::to_string(largestNarrow) +
                      " with 32-bit sums, 0 to " + std::to_string(largestWide) +
                      " with 64-bit ones. Too small an N rounds the widest footprints to "
                      "nothing, too large an N overflows the sums at bright, sharp pixels. "
                      "Default: the largest N that cannot overflow for this image, its "
                      "brightest channel and the radii of its circle of confusion, at "
                      "--max-radius, --variant and --precision; --stats prints it.")
      ->type_name("N")
      ->check(WholeNumberIn(0, largestWide));
  // Acts while blurring and not at the parse, since the worst-case sums are known only once a
  // frame is decoded; Blur hands the flag to WarnAboutScale.
  command.add_flag("--strict", options.strict,
                   "Refuses a frame the tool would warn about, with exit status 1: one whose "
                   "worst-case sums overflow at the scale exponent, or whose widest footprints "
                   "round to nothing.");
  AddChoice(command, "--precision", options.precision, PrecisionNames(),
            "Bits in each of the library's sums: 64 leaves room for HDR colours and wide "
            "footprints at once, 32 is what the library's three frame calls use.");
  AddChoice(command, "--encoding", options.encoding, EncodingNames(),
            "What the library writes. linear: the blurred colour in linear light, stored as it "
            "is in EXR and encoded with the sRGB curve for PNG, TIFF and JPEG. gamma: "
            "|colour|^(1/2.2), stored as it is in every format, as the library's three frame "
            "calls write it.");
  // Not an AddChoice, which would need a value to name as the default: options.layered is empty
  // until the option is given, and Blur then goes by IsSigned for each frame. A typed off
  // therefore differs from no option at all, and keeps a signed frame in one field.
  command
      .add_option("--layered", options.layered,
                  "Near and far fields: pixels whose circle of confusion is -1 or less, in "
                  "front of the focus plane, are blurred apart from the rest and laid over "
                  "them, so a blurred foreground spreads over a sharp background. Default: on "
                  "when the circle of confusion holds a negative value (--depth gives one "
                  "in front of the focus plane), else off.")
      ->type_name(JoinedNames(SwitchNames(), "|", "|"))
      ->transform(NameIn(SwitchNames()));
  // Asking for occlusion with a single field is no error: Blur turns it on only when the frame is
  // layered as well.
  AddChoice(command, "--occlusion", options.occlusion, SwitchNames(), OcclusionText(),
            " wherever the frame is in near and far fields");
}

// What runs the blur.
void AddEngineOptions(CLI::App& command, BlurOptions& options, BlurCommandLine& line) {
  AddChoice(command, "--device", options.device, DeviceNames(),
            "What blurs. cpu: the library's CPU engine, on every core. vulkan: the library's "
            "kernels on a Vulkan device (LUMISK_VK_DEVICE picks which). auto: vulkan where "
            "there is a Vulkan device that is not a CPU, or LUMISK_VK_DEVICE names one, else "
            "cpu; both give the same linear output, bit for bit.");
  line.threads = command
                     .add_option("--threads", options.threads,
                                 "Threads the CPU engine runs on, 1 to 1024: with --device cpu, "
                                 "or auto when it takes the CPU engine; with --device vulkan, a "
                                 "command-line error. Default: one a core.")
                     ->type_name("N")
                     ->check(WholeNumberIn(1, 1024));
}

void AddOutputOptions(CLI::App& command, BlurOptions& options, BlurCommandLine& line) {
  // Left out, the field stays empty and BlurOrFailure keeps the type the canvas got when the
  // colour was read.
  line.pixelType =
      command
          .add_option("-d", options.pixelType,
                      "The pixel type of an EXR output, as oiiotool's -d sets it: half or float. "
                      "Default: COLOUR's, half where every channel the colour is read from is "
                      "half, else float.")
          ->type_name(JoinedNames(PixelTypeNames(), "|", "|"))
          ->transform(NameIn(PixelTypeNames()));
  // The last argument is put straight after the default's name, so it brings its own comma.
  line.compression = AddChoice(
      command, "--compression", options.exrCompression, ExrCompressionNames(),
      "How an EXR output is compressed, with OpenEXR's methods of those names. none, rle, "
      "zips, zip and piz are lossless; pxr24 rounds each float to 24 bits.",
      ", lossless and about as quick to write as none at half the size");
}

void AddSequenceOptions(CLI::App& command, BlurOptions& options, BlurCommandLine& line) {
  // Kept as text in line; FinishBlurOptions parses it, so a malformed list is reported only after
  // the parse has succeeded.
  command
      .add_option("--frames", line.frames,
                  "The frames of a sequence: single frames, ranges and ranges with a step, "
                  "separated by commas, such as 1-240, 1-240x2 or 1,5,10-20. COLOUR, the "
                  "circle of confusion or depth and the output are then frame patterns "
                  "(see FILES); an input that is not one serves every frame.")
      ->type_name("LIST");
  command.add_flag("--quiet", options.quiet, "Prints no progress and no warnings.");
}

// The text, then the default: the value the option holds before the parse.
std::string Defaulted(const std::string& text, double value) {
  // A stream drops trailing zeros, where std::to_string would print six decimals: 50.0 comes out
  // as 50, and 2.8 as 2.8.
  std::ostringstream out;
  out << text << " Default: " << value << ".";
  return out.str();
}

void AddLensOptions(CLI::App& command, BlurOptions& options, CLI::Option* depth,
                    BlurCommandLine& line) {
  const std::string group = "LENS (with --depth)";
  // Gives each number of the lens its unit, its help group and the check that it is above zero,
  // and makes the parse refuse it without --depth. The check's argument is true for --far alone,
  // the one distance whose help allows inf.
  auto distance = [&](const std::string& name, double& value, const std::string& text,
                      const std::string& unit) {
    return command.add_option(name, value, text)
        ->type_name(unit)
        ->group(group)
        ->needs(depth)
        ->check(NumberAboveZero(name == "--far"));
  };
  // Not marked required, as that would demand it of runs with --coc too; the handle lets
  // CheckInputsAndLens ask for it when there is a depth.
  line.focusDistance = distance("--focus-distance", options.lens.focusDistance,
                                "Distance along the view axis to the plane in focus, beyond the "
                                "focal length. Needed with --depth.",
                                "METRES");
  distance(
      "--f-number", options.lens.fNumber,
      Defaulted("The lens's f-number, focal length over aperture diameter.", options.lens.fNumber),
      "N");
  distance("--focal-length", options.lens.focalLengthMm,
           Defaulted("The lens's focal length.", options.lens.focalLengthMm), "MM");
  distance(
      "--sensor-width", options.lens.sensorWidthMm,
      Defaulted("Width of the sensor, which the image's width spans.", options.lens.sensorWidthMm),
      "MM");
  AddChoice(command, "--depth-encoding", options.depthStorage.encoding, DepthEncodingNames(),
            "How DEPTH stores depth: linear, the distance along the view axis in metres; ndc, "
            "Direct3D device depth, 0 at --near and 1 at --far; reversed-ndc, 1 at --near and "
            "0 at --far.")
      ->group(group)
      ->needs(depth);
  // Both handles are kept because DepthStorage alone cannot tell a plane that was typed from one
  // left at its initial value.
  line.nearPlane = distance("--near", options.depthStorage.nearPlane,
                            "The near clip plane, for ndc and reversed-ndc.", "METRES");
  line.farPlane = distance("--far", options.depthStorage.farPlane,
                           "The far clip plane, for ndc and reversed-ndc; may be inf.", "METRES");
}

void CheckOutput(const BlurCommandLine& line, const BlurOptions& options) {
  // The checks below go by count(), the times an option was typed, and not by its value:
  // exrCompression holds a default even for a PNG, which must not be refused for it.
  const bool exr = OutputFormatFor(options.outputPath) == OutputFormat::kExr;
  if (line.compression->count() && !exr)
    throw BadUsage("--compression applies only to an .exr output, not to " + options.outputPath);
  if (line.pixelType->count() && !exr)
    throw BadUsage("-d applies only to an .exr output, not to " + options.outputPath);
}

// Only the polygon has blades.
void CheckAperture(const BlurCommandLine& line, const BlurOptions& options) {
  // Past this line the options are refused by presence, so --blades is an error for such a
  // footprint even when it repeats the default.
  if (kit::EntryFor(options.footprint).info.takesBlades) return;
  for (CLI::Option* option : {line.blades, line.rotation})
    if (option->count())
      throw BadUsage(option->get_name() + " applies only to --variant polygon, not to " +
                     kit::NameOf(options.footprint));
}

// Only the CPU engine has threads to set; auto may still take it.
void CheckEngine(const BlurCommandLine& line, const BlurOptions& options) {
  if (line.threads->count() && options.device == Device::kVulkan)
    throw BadUsage("--threads applies only to the CPU engine, not to --device vulkan");
}

void CheckReporting(const BlurOptions& options) {
  if (options.quiet && (options.verbose || options.stats))
    throw BadUsage("--quiet prints nothing, so it goes with neither --verbose nor --stats");
}

// The exponent's range depends on the precision, which its own check cannot see.
void CheckScaleExponent(const BlurOptions& options) {
  // The limit itself is allowed. Without an exponent there is nothing to check, as Blur then
  // chooses one for each frame.
  const int32_t largest = ORBIQ::LargestScaleExponent(options.precision);
  if (options.scaleExponent && *options.scaleExponent > largest)
    throw BadUsage("--scale-exponent: " + std::to_string(*options.scaleExponent) + " is beyond " +
                   std::to_string(largest) + ", the largest with --precision " +
                   NameFor(PrecisionNames(), options.precision));
}

// Names are frame patterns only with --frames, so that a file such as
// render@2x.exr is an ordinary name without it; with it the output must be a
// pattern, else every frame would go to one file.
void CheckFrames(const BlurOptions& options) {
  if (options.frames.empty()) return;
  bool anyPattern = false;
  // The parse stands left of the ||, so no name is skipped once a pattern has been found.
  for (const std::string* input : {&options.colourPath, &options.cocPath, &options.depthPath})
    anyPattern = ParseFramePattern(*input).has_value() || anyPattern;
  // anyPattern only picks the message: it blames the output when an input is a pattern, and
  // otherwise explains patterns in general. A plain input with a patterned output passes, and
  // every frame then reads that same input.
  if (!ParseFramePattern(options.outputPath))
    throw BadUsage(anyPattern ? "--output " + options.outputPath +
                                    ": with --frames the output is a frame pattern too, such as "
                                    "out.%04d.exr"
                              : "--frames needs frame patterns, such as beauty.%04d.exr or "
                                "beauty.#.exr");
}

// A circle of confusion, an output the tool writes, and a lens that can focus.
void CheckInputsAndLens(const BlurCommandLine& line, const BlurOptions& options) {
  if (options.cocPath.empty() && options.depthPath.empty())
    throw BadUsage(
        "blur: give the circle of confusion with --coc FILE or a depth with --depth FILE");
  CheckOutputName("--output", options.outputPath);
  // The rest concerns depth only. A lens option typed without --depth has already been refused by
  // the parse, through needs.
  if (options.depthPath.empty()) return;
  if (!line.focusDistance->count()) throw BadUsage("--depth needs --focus-distance");
  // The distance is in metres and the focal length in millimetres: a 50 mm lens gives 0.05, so
  // 0.04 is refused and 0.06 passes. Equality is refused too, since a lens forms no real image of
  // a plane at its focal length.
  if (options.lens.focusDistance <= options.lens.focalLengthMm * 1e-3)
    throw BadUsage("--focus-distance: " + line.focusDistance->as<std::string>() +
                   " m is not beyond the focal length");
  const DepthStorage& storage = options.depthStorage;
  // True for ndc and reversed-ndc, whose values mean nothing without both planes; linear depth is
  // already a distance, so planes given with it are refused.
  const bool device = storage.encoding != DepthEncoding::kLinear;
  if (!device && (line.nearPlane->count() || line.farPlane->count()))
    throw BadUsage("--near and --far apply only to --depth-encoding ndc or reversed-ndc");
  if (device && !(line.nearPlane->count() && line.farPlane->count()))
    throw BadUsage("--depth-encoding " + NameFor(DepthEncodingNames(), storage.encoding) +
                   " needs --near and --far");
  // Negating the comparison refuses equal planes as well, while an infinite far plane passes with
  // any finite near one. The near plane stays the smaller number for reversed-ndc too.
  if (device && !(storage.farPlane > storage.nearPlane))
    throw BadUsage("--far: " + line.farPlane->as<std::string>() + " is not beyond --near");
}

}  // namespace

void AddBlurCommand(CLI::App& app, BlurOptions& options, BlurCommandLine& line) {
  line.command = app.add_subcommand("blur", help::BlurPage());
  line.command->footer(help::BlurFooter());
  // Files come first because the lens options need the --depth handle that AddFiles returns.
  CLI::Option* depth = AddFiles(*line.command, options);
  AddEffectOptions(*line.command, options, line);
  AddEngineOptions(*line.command, options, line);
  AddOutputOptions(*line.command, options, line);
  AddSequenceOptions(*line.command, options, line);
  AddLensOptions(*line.command, options, depth, line);
}

void FinishBlurOptions(const BlurCommandLine& line, BlurOptions& options) {
  CheckOutput(line, options);
  CheckEngine(line, options);
  CheckAperture(line, options);
  // Must come before CheckFrames, which takes an empty list to mean that --frames was not given
  // and checks nothing.
  if (line.frames) options.frames = ParseFrameList(*line.frames);
  CheckReporting(options);
  CheckScaleExponent(options);
  CheckFrames(options);
  CheckInputsAndLens(line, options);
}

}  // namespace lumisk_tool
