// The manual-page text of the tool and its two commands, around the option
// descriptions that the command line carries. The lists of choices and the
// library's limits in it come from their tables.
#pragma once

#include <string>

#include "footprints.h"

namespace lumisk_tool::help {

extern const char* const kTool;
std::string ToolFooter();
std::string BlurPage();
std::string BlurFooter();
std::string DemoPage();
std::string DemoFooter();

}  // namespace lumisk_tool::help
