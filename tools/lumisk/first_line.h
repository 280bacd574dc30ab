// OpenEXR's and OpenImageIO's messages can run over several lines; the tool
// reports one. Header-only, for the image module too.
#pragma once

#include <string>

namespace lumisk_tool {

inline std::string FirstLine(const std::string& text) {
  const std::string line = text.substr(0, text.find('\n'));
  return line.empty() ? "unknown error" : line;
}

}  // namespace lumisk_tool
