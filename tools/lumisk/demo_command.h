// lumisk demo: the built-in scene blurred with every footprint of the
// library, written as one contact sheet.
#pragma once

#include <ostream>

#include "command_line.h"

namespace lumisk_tool {

// Renders, blurs and writes the sheet; says where on report. Throws ToolError.
void RunDemo(const DemoOptions& options, std::ostream& report);

}  // namespace lumisk_tool
