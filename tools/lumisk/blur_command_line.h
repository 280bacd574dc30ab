// lumisk blur's command line: its options, group by group, bound to
// BlurOptions, and the checks between them once the whole line is parsed.
#pragma once

#include <CLI/CLI.hpp>
#include <optional>
#include <string>

#include "command_line.h"

namespace lumisk_tool {

// What the checks after the parse need: the options whose presence they ask
// about, and --frames' text.
struct BlurCommandLine {
  CLI::App* command = nullptr;
  CLI::Option* compression = nullptr;
  CLI::Option* pixelType = nullptr;
  CLI::Option* threads = nullptr;
  CLI::Option* blades = nullptr;
  CLI::Option* rotation = nullptr;
  CLI::Option* focusDistance = nullptr;
  CLI::Option* nearPlane = nullptr;
  CLI::Option* farPlane = nullptr;
  std::optional<std::string> frames;
};

// Adds the blur command to app. Its options write into options and line,
// which must outlive the parse; their defaults are those options holds.
void AddBlurCommand(CLI::App& app, BlurOptions& options, BlurCommandLine& line);

// Reads --frames and checks the relations between options that no single
// option's check can see. Throws BadUsage naming the option at fault.
void FinishBlurOptions(const BlurCommandLine& line, BlurOptions& options);

}  // namespace lumisk_tool
