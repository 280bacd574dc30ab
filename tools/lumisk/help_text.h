// The manual-page text of the tool and its two commands, around the option
// descriptions that the command line carries.
#pragma once

namespace lumisk_tool::help {

extern const char* const kTool;
extern const char* const kToolFooter;
extern const char* const kBlur;
extern const char* const kBlurFooter;
extern const char* const kDemo;
extern const char* const kDemoFooter;

}  // namespace lumisk_tool::help
