// lumisk: the depth-of-field library on image files. See lumisk --help.
#include <iostream>

#include "blur_command.h"
#include "command_line.h"
#include "demo_command.h"
#include "stop_signals.h"
#include "tool_error.h"

int main(int argc, char** argv) {
  using namespace lumisk_tool;
  try {
    StopOnSignals();
    const Command command = ParseCommandLine(argc, argv);
    switch (command.kind) {
      case Command::Kind::kHelp: std::cout << command.helpText; break;
      case Command::Kind::kBlur: RunBlur(command.blur, std::cout); break;
      case Command::Kind::kDemo: RunDemo(command.demo, std::cout); break;
    }
    return static_cast<int>(ExitStatus::kSuccess);
  } catch (const Stopped& stop) {
    std::cerr << "lumisk: " << stop.what() << '\n';
    EndBySignal(stop.signal());
  } catch (const ToolError& error) {
    std::cerr << "lumisk: " << error.what() << '\n';
    return static_cast<int>(error.status());
  } catch (const std::exception& error) {
    // Out of memory and the like: still one line, and still a failure.
    std::cerr << "lumisk: " << error.what() << '\n';
    return static_cast<int>(ExitStatus::kBadInput);
  }
}
