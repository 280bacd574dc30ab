/*
 * Turns argv into a Command holding the chosen subcommand and its options. The reporting flags and
 * the demo's path are bound to members of that Command, so parsing fills them in place, while the
 * blur command also goes through FinishBlurOptions once parsing is over. The final checks run only
 * for the subcommand that was given.
 */
#include "command_line.h"

#include <CLI/CLI.hpp>
#include <memory>

#include "blur_command_line.h"
#include "help_text.h"
#include "image_io.h"
#include "man_page_formatter.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// Also moves the command's help flag after them, where a manual page lists it.
void AddReportingFlags(CLI::App& command, bool& verbose, bool& stats) {
  command.add_flag("--verbose", verbose,
                   "Prints the images' sizes, the radius and the scale exponent used, and why.");
  command.add_flag("--stats", stats,
                   "Prints the size of each frame, the engine that blurred it and the time it "
                   "took, its scale exponent, the headroom its worst-case sums leave, in bits, "
                   "and with occlusion the share of pixels cut.");
  // Without a name this drops the flag inherited from the app, so that the next line adds it again
  // behind the two above.
  command.set_help_flag();
  command.set_help_flag("-h,--help", "Prints this page.");
}

CLI::App* AddDemoCommand(CLI::App& app, DemoOptions& options) {
  CLI::App* command = app.add_subcommand("demo", help::DemoPage());
  command->footer(help::DemoFooter());
  command->add_option("OUT", options.outputPath, "Where to write the contact sheet.");
  return command;
}

}  // namespace

Command ParseCommandLine(int argc, const char* const* argv) {
  Command command;
  CLI::App app(help::kTool, "lumisk");
  // A CLI11 subcommand copies its parent's formatter, option defaults and help flag when it is
  // created, so these are set before either is added.
  app.formatter(std::make_shared<ManPageFormatter>());
  app.footer(help::ToolFooter());
  app.option_defaults()->group("OPTIONS");
  app.set_help_flag("-h,--help", "Prints this page.");
  app.require_subcommand(0, 1);

  BlurCommandLine blur;
  AddBlurCommand(app, command.blur, blur);
  AddReportingFlags(*blur.command, command.blur.verbose, command.blur.stats);
  CLI::App* demo = AddDemoCommand(app, command.demo);
  AddReportingFlags(*demo, command.demo.verbose, command.demo.stats);

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp&) {
    // CallForHelp derives from ParseError, so its handler has to come first. CLI11 passes help()
    // on to a parsed subcommand: lumisk blur --help gives the blur page.
    command.helpText = app.help();
    return command;
  } catch (const CLI::ParseError& error) {
    throw BadUsage(error.what());
  }

  if (blur.command->parsed()) {
    command.kind = Command::Kind::kBlur;
    FinishBlurOptions(blur, command.blur);
  } else if (demo->parsed()) {
    command.kind = Command::Kind::kDemo;
    CheckOutputName("OUT", command.demo.outputPath);
  } else {
    throw BadUsage("no command given: lumisk blur or lumisk demo (lumisk --help explains both)");
  }
  return command;
}

}  // namespace lumisk_tool
