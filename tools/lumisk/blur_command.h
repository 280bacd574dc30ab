// lumisk blur: files in, the library's frame, a file out.
#pragma once

#include <ostream>

#include "command_line.h"

namespace lumisk_tool {

// Reads, checks and blurs; --verbose and --stats lines go to report. Throws
// ToolError; on any failure no output file is left.
void RunBlur(const BlurOptions& options, std::ostream& report);

}  // namespace lumisk_tool
