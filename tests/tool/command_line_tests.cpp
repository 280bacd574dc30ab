// The command line, parsed without touching a file or the GPU.
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "command_line.h"
#include "footprints.h"
#include "tool_error.h"

namespace {

using lumisk_tool::Command;

// The library's footprint names as --variant lists them: the default, the
// octagon, first, then the others in the library's order; last goes before
// the final one.
std::string VariantNames(const std::string& between, const std::string& last) {
  // The octagon is put in front unconditionally and skipped in the loop, so it appears once and
  // the list is never empty.
  std::vector<std::string> names = {kit::NameOf(ORBIQ::LUMISK_FOOTPRINT_OCTAGON)};
  for (const kit::FootprintEntry& entry : kit::Footprints())
    if (entry.footprint != ORBIQ::LUMISK_FOOTPRINT_OCTAGON) names.push_back(entry.name);
  std::string joined = names.front();
  // For three names a, b and c, between ", " and last " and " give "a, b and c"; passing "|" twice
  // gives "a|b|c". The separator is picked for the name about to be added, so last is used when i
  // reaches the final index.
  for (size_t i = 1; i < names.size(); ++i)
    joined.append(i + 1 == names.size() ? last : between).append(names[i]);
  return joined;
}

// Puts the program's name in front, as a real argv has it. The words are taken by value, so the
// caller's list stays as it was.
Command Parse(std::vector<std::string> words) {
  words.insert(words.begin(), "lumisk");
  // These pointers refer to the strings in words, which therefore must not change between this
  // loop and the parse.
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  return lumisk_tool::ParseCommandLine(int(argv.size()), argv.data());
}

// The message of the usage error the words give, or "" when they parse.
std::string UsageError(const std::vector<std::string>& words) {
  // Only a ToolError counts as a usage error; another exception leaves the function and fails the
  // test.
  try {
    Parse(words);
  } catch (const lumisk_tool::ToolError& error) {
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadUsage);
    return error.what();
  }
  return "";
}

// Many of the values differ from the defaults tested below (the block footprint, precision 32,
// gamma), so an option that was parsed but not stored would show.
TEST(CommandLine, BlurTakesItsFilesLensAndSettings) {
  const Command command = Parse({"blur",
                                 "in.exr",
                                 "--depth",
                                 "z.exr",
                                 "--focus-distance",
                                 "2.5",
                                 "--f-number",
                                 "1.8",
                                 "--focal-length",
                                 "85",
                                 "--sensor-width",
                                 "24",
                                 "--depth-encoding",
                                 "reversed-ndc",
                                 "--near",
                                 "0.1",
                                 "--far",
                                 "inf",
                                 "--variant",
                                 kit::NameOf(ORBIQ::LUMISK_FOOTPRINT_BLOCK),
                                 "--max-radius",
                                 "40",
                                 "--scale-exponent",
                                 "18",
                                 "--precision",
                                 "32",
                                 "--encoding",
                                 "gamma",
                                 "--verbose",
                                 "--stats",
                                 "--layer",
                                 "ViewLayer.Combined",
                                 "-o",
                                 "out.tif"});
  ASSERT_EQ(command.kind, Command::Kind::kBlur);
  const auto& blur = command.blur;
  EXPECT_EQ(blur.colourPath, "in.exr");
  EXPECT_EQ(blur.depthPath, "z.exr");
  // --coc and --depth exclude each other, so a run with a depth file leaves this path empty.
  EXPECT_TRUE(blur.cocPath.empty());
  EXPECT_EQ(blur.outputPath, "out.tif");
  // Exact comparison is right here: the option's text and the literal have to yield the same
  // double.
  EXPECT_EQ(blur.lens.focusDistance, 2.5);
  EXPECT_EQ(blur.lens.fNumber, 1.8);
  EXPECT_EQ(blur.lens.focalLengthMm, 85.0);
  EXPECT_EQ(blur.lens.sensorWidthMm, 24.0);
  EXPECT_EQ(blur.depthStorage.encoding, lumisk_tool::DepthEncoding::kReversedNdc);
  EXPECT_EQ(blur.depthStorage.nearPlane, 0.1);
  // The far plane may be infinite, unlike the f-number or focal length, which must be finite.
  EXPECT_TRUE(std::isinf(blur.depthStorage.farPlane));
  EXPECT_EQ(blur.footprint, ORBIQ::LUMISK_FOOTPRINT_BLOCK);
  EXPECT_EQ(blur.maxRadius, 40u);
  // 18 fits below 31, the limit that --precision 32 sets; a larger exponent such as 32 would be
  // refused in this combination.
  EXPECT_EQ(blur.scaleExponent, 18);
  EXPECT_EQ(blur.precision, ORBIQ::LUMISK_PRECISION_32);
  EXPECT_EQ(blur.encoding, ORBIQ::LUMISK_ENCODING_GAMMA);
  EXPECT_TRUE(blur.verbose);
  EXPECT_TRUE(blur.stats);
  EXPECT_EQ(blur.layer, "ViewLayer.Combined");
  // Parsed separately because -d is accepted only with an .exr output, and the command above
  // writes a .tif.
  EXPECT_EQ(
      Parse({"blur", "in.exr", "--coc", "c.exr", "-d", "half", "-o", "out.exr"}).blur.pixelType,
      lumisk_tool::PixelType::kHalf);
  EXPECT_EQ(
      Parse({"blur", "in.exr", "--coc", "c.exr", "-d", "float", "-o", "out.exr"}).blur.pixelType,
      lumisk_tool::PixelType::kFloat);
}

// Two kinds of default: footprint, precision and encoding have fixed values, while the optionals
// stay empty so that later code can tell "not given" from a given value such as 0.
TEST(CommandLine, LeavesTheDefaultsToTheImage) {
  const Command command = Parse({"blur", "in.png", "--coc", "coc.exr", "-o", "out.png"});
  EXPECT_EQ(command.blur.footprint, ORBIQ::LUMISK_FOOTPRINT_OCTAGON);
  EXPECT_FALSE(command.blur.maxRadius.has_value());
  EXPECT_FALSE(command.blur.scaleExponent.has_value());
  EXPECT_EQ(command.blur.precision, ORBIQ::LUMISK_PRECISION_64);
  EXPECT_EQ(command.blur.encoding, ORBIQ::LUMISK_ENCODING_LINEAR);
  EXPECT_FALSE(command.blur.layer.has_value());
  EXPECT_FALSE(command.blur.pixelType.has_value());
  // The demo's output is an optional positional argument: without it the fixed name is used, and
  // an option after it does not disturb it.
  EXPECT_EQ(Parse({"demo"}).demo.outputPath, "lumisk-demo.png");
  EXPECT_EQ(Parse({"demo", "sheet.exr", "--stats"}).demo.outputPath, "sheet.exr");
}

// Walks the library's own table, so a footprint added there is tested without a change here.
TEST(CommandLine, VariantTakesEveryFootprintByTheLibrarysName) {
  for (const kit::FootprintEntry& entry : kit::Footprints()) {
    const Command command =
        Parse({"blur", "in.exr", "--coc", "c.exr", "--variant", entry.name, "-o", "out.png"});
    EXPECT_EQ(command.blur.footprint, entry.footprint) << entry.name;
  }
}

TEST(CommandLine, HelpReadsLikeAManualPage) {
  // The general help and that of both commands, with the long and the short option. Parsing
  // returns the text as a Command of kind kHelp instead of printing it.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"--help"}, {"blur", "--help"}, {"demo", "-h"}}) {
    const Command command = Parse(words);
    ASSERT_EQ(command.kind, Command::Kind::kHelp);
    // The newline in each heading requires it to end its line, so the same word inside a sentence
    // does not count.
    for (const char* section : {"NAME\n", "SYNOPSIS\n", "DESCRIPTION\n", "EXIT STATUS\n"})
      EXPECT_NE(command.helpText.find(section), std::string::npos) << words[0] << section;
  }
  // Searched unjoined, so these phrases must each stay within one line of the help; rewrapping the
  // text through one of them fails the test.
  const std::string blur = Parse({"blur", "--help"}).helpText;
  for (const char* text :
       {"--max-radius N", "--precision 32|64", "--encoding linear|gamma", "LENS (with --depth)",
        "[--layer NAME]", "[-d half|float]", "gamma-encoded", "encoded with the sRGB curve",
        "8- and 16-bit files are decoded from sRGB",
        "keeps it as floats, unclamped and still gamma-encoded"})
    EXPECT_NE(blur.find(text), std::string::npos) << text;
  // Every footprint, in the synopsis and described under --variant.
  EXPECT_NE(blur.find("[--variant " + VariantNames("|", "|") + "]"), std::string::npos);
  // The demo's sheet, described in the order it lays the footprints out, its
  // lines joined.
  std::string demo;
  // Reading word by word turns line breaks and indentation into single spaces, so a phrase is
  // found wherever the lines wrap. Every word gets a space in front, the first too, so searches
  // may begin with one.
  std::istringstream words(Parse({"demo", "--help"}).helpText);
  for (std::string word; words >> word;) demo.append(" ").append(word);
  EXPECT_NE(demo.find(VariantNames(", ", " and ").append(" below")), std::string::npos) << demo;
  // Goes from newline to newline. end - start leaves out the newline itself, so a line of 80
  // characters passes and one of 81 fails.
  for (size_t start = 0, end; (end = blur.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 80u) << blur.substr(start, end - start);
  // What the tool decides for odd inputs and outputs, its lines joined.
  std::string joined;
  std::istringstream blurWords(blur);
  for (std::string word; blurWords >> word;) joined.append(" ").append(word);
  // The space before and the colon after make this the entry's own heading: a mention in a
  // sentence or a longer name ending alike does not match.
  for (const kit::FootprintEntry& entry : kit::Footprints())
    EXPECT_NE(joined.find(std::string(" ").append(entry.name).append(": ")), std::string::npos)
        << entry.name;
  // These phrases are documented behaviour. They are looked up in the joined text, so they are
  // written with single spaces, whatever the wrapping of the manual.
  for (const char* text :
       {"a device, a named pipe, a socket or a folder is refused before any decoder sees it",
        "must be finite and at most 1e+08 in magnitude",
        "a frame holding a NaN, an infinity or a larger value is refused, naming its first such "
        "pixel",
        "the first of coc, Y, R or Z for COC and of Z, depth, Y or R for DEPTH",
        "COC or DEPTH must start its data window where COLOUR does",
        "An EXR output keeps COLOUR's data and display windows",
        ".OUT.lumisk-PID-XXXXXX",
        "A symbolic link is written through",
        "an existing file keeps its permissions",
        "An OUT that would replace an input of the run, of any frame, is refused",
        "the next run writing that OUT removes it",
        "with --frames, and only with it, a frame pattern names each frame's file",
        "each # stands for four digits of zero padding and each @ for one",
        "--scale-exponent whose worst-case sums overflow is a warning that says by how many bits",
        "--strict makes them errors",
        "LUMISK_TILE_LIMIT_BYTES=N",
        "SIGINT, SIGTERM or SIGHUP stops a run at its next step",
        "A deep EXR, of several samples a pixel, is refused",
        "the part after the last dot, R, is the channel, of the layer ViewLayer.Combined",
        "else the one layer with R, G and B whose name ends in Combined, beauty or rgba",
        "Several layers that fit alike are refused, and so is a file that holds no colour, its "
        "layers listed",
        "the colour layer's A is blurred with the colour",
        "it is multiplied by alpha on reading, in linear light, and divided by it again on "
        "writing",
        "JPEG holds no alpha, and so holds the colour over black",
        "a layer's coc (L.coc) comes right after coc",
        "COLOUR may be COC or DEPTH too",
        "-d half or -d float chooses",
        "carries every attribute of COLOUR's header but those of the file's own layout",
        "a data window larger than the display window is blurred whole and kept"})
    EXPECT_NE(joined.find(text), std::string::npos) << text;
  // What the library says of each footprint: its description, and whether
  // occlusion cuts it, which puts it among the footprints cut or among those
  // that take only the light edges.
  const size_t cut = joined.find(" the far footprints of "), cutEnd = joined.find(" are cut by ");
  const size_t uncutEnd = joined.find(" take the first of the two only");
  // The three marks must come in this order, because they bound two lists: names cut by occlusion
  // stand between cut and cutEnd, the others between cutEnd and uncutEnd.
  ASSERT_LT(cut, cutEnd);
  ASSERT_LT(cutEnd, uncutEnd);
  for (const kit::FootprintEntry& entry : kit::Footprints()) {
    const std::string name = entry.name;
    EXPECT_NE(joined.find(name + ": " + entry.info.description), std::string::npos) << name;
    // The search starts at the list the footprint belongs in and takes the first hit. A name that
    // stands only in the other list is found beyond the bound or not at all, and npos, being the
    // largest size_t, fails the comparison below too.
    const size_t named = joined.find(" " + name, entry.info.cutByOcclusion ? cut : cutEnd + 1);
    EXPECT_LT(named, entry.info.cutByOcclusion ? cutEnd : uncutEnd) << name;
  }
  // The exit statuses, each with its number.
  for (const char* status : {"\n    0   success\n", "\n    1   a file is missing",
                             "\n    2   the command line is wrong", "\n    3   the Vulkan device"})
    EXPECT_NE(blur.find(status), std::string::npos) << status;
}

TEST(CommandLine, EachMistakeIsOneLineNamingTheOption) {
  // Two command lines that differ only in the source of the blur. The coc one is complete and
  // parses by itself; the depth one still lacks --focus-distance, which is a case of its own.
  const std::vector<std::string> coc = {"blur", "in.exr", "--coc", "c.exr", "-o", "out.png"};
  const std::vector<std::string> depth = {"blur", "in.exr", "--depth", "z.exr", "-o", "out.png"};
  // Takes the base by value and returns the extended copy, so no case leaves options behind for
  // the next.
  auto with = [](std::vector<std::string> words, std::vector<std::string> more) {
    words.insert(words.end(), more.begin(), more.end());
    return words;
  };
  // The numbers sit just past the limits: 65 and -1 around the range 0 to 64, and 63 above 62. An
  // exponent of 32 is within 0 to 62 but beyond the 31 allowed with --precision 32, so it tests
  // the combination. A focus distance of 0.04 m is 40 mm, which the default focal length reaches.
  // --threads with --device vulkan is tried in both orders, as the check must not depend on which
  // comes first.
  const struct {
    std::vector<std::string> words;
    std::string message;
  } cases[] = {
      {with(coc, {"--max-radius", "65"}), "--max-radius: 65 is not a whole number from 0 to 64"},
      {with(coc, {"--max-radius", "-1"}), "--max-radius: -1 is not a whole number from 0 to 64"},
      {with(coc, {"--scale-exponent", "63"}),
       "--scale-exponent: 63 is not a whole number from 0 to 62"},
      {with(coc, {"--precision", "32", "--scale-exponent", "32"}),
       "--scale-exponent: 32 is beyond 31, the largest with --precision 32"},
      {with(coc, {"--precision", "16"}), "--precision: 16 is not one of 32, 64"},
      {with(coc, {"--encoding", "srgb"}), "--encoding: srgb is not one of linear, gamma"},
      {with(coc, {"--variant", "disc"}),
       "--variant: disc is not one of " + VariantNames(", ", ", ")},
      // A footprint's value is no name of it.
      {with(coc, {"--variant", "3"}), "--variant: 3 is not one of " + VariantNames(", ", ", ")},
      {with(coc, {"--layered", "yes"}), "--layered: yes is not one of on, off"},
      {with(coc, {"--layered", "1"}), "--layered: 1 is not one of on, off"},
      {with(depth, {"--focus-distance", "3", "--depth-encoding", "device"}),
       "--depth-encoding: device is not one of linear, ndc, reversed-ndc"},
      {with(depth, {"--focus-distance", "3", "--f-number", "-2"}),
       "--f-number: -2 is not a finite number above 0"},
      {with(depth, {"--focus-distance", "3", "--focal-length", "nan"}),
       "--focal-length: nan is not a finite number above 0"},
      {with(depth, {"--focus-distance", "-3"}),
       "--focus-distance: -3 is not a finite number above 0"},
      {with(depth, {"--focus-distance", "3", "--sensor-width", "0"}),
       "--sensor-width: 0 is not a finite number above 0"},
      {with(depth, {}), "--depth needs --focus-distance"},
      {with(depth, {"--focus-distance", "0.04"}),
       "--focus-distance: 0.04 m is not beyond the focal length"},
      {with(depth, {"--focus-distance", "3", "--depth-encoding", "ndc"}),
       "--depth-encoding ndc needs --near and --far"},
      {with(depth,
            {"--focus-distance", "3", "--depth-encoding", "ndc", "--near", "5", "--far", "2"}),
       "--far: 2 is not beyond --near"},
      {with(depth, {"--focus-distance", "3", "--near", "0.1"}),
       "--near and --far apply only to --depth-encoding ndc or reversed-ndc"},
      {with(coc, {"--device", "vulkan", "--threads", "4"}),
       "--threads applies only to the CPU engine, not to --device vulkan"},
      {with(coc, {"--threads", "1", "--device", "vulkan"}),
       "--threads applies only to the CPU engine, not to --device vulkan"},
      {with(coc, {"-d", "half"}), "-d applies only to an .exr output, not to out.png"},
      {{"blur", "in.exr", "--coc", "c.exr", "-d", "uint8", "-o", "out.exr"},
       "-d: uint8 is not one of half, float"},
      {with(coc, {"--depth", "z.exr"}), "--coc excludes --depth"},
      {with(coc, {"--f-number", "2"}), "--f-number requires --depth"},
      {{"blur", "in.exr", "-o", "out.png"}, "blur: give the circle of confusion with --coc FILE"},
      {{"blur", "in.exr", "--coc", "c.exr", "-o", "out.bmp"},
       "--output out.bmp: the output must be a .png, .tif, .tiff, .jpg, .jpeg or .exr file"},
      {{"blur", "--coc", "c.exr", "-o", "out.png"}, "COLOUR is required"},
      {{"demo", "sheet.bmp"},
       "OUT sheet.bmp: the output must be a .png, .tif, .tiff, .jpg, .jpeg or .exr file"},
      {{}, "no command given"},
      {{"sharpen"}, "The following argument was not expected: sharpen"},
  };
  for (const auto& c : cases) {
    const std::string message = UsageError(c.words);
    // Tests for a prefix, so the message may carry more after it. Words that parse give "", in
    // which no expected message is found, so a mistake that is accepted fails here.
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << "got: " << message;
    // Callers print the message as a single line, so the whole of it is checked for a break,
    // including what follows the prefix.
    EXPECT_EQ(message.find('\n'), std::string::npos) << message;
  }
}

}  // namespace
