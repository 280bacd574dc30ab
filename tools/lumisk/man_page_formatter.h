// Lays out CLI11's help as a manual page: the command's description as its
// NAME, SYNOPSIS and DESCRIPTION, each option group as a section with every
// option on its own line and its text indented beneath, then the footer.
#pragma once

#include <CLI/CLI.hpp>
#include <string>

namespace lumisk_tool {

// The widest line of a page.
inline constexpr size_t kPageWidth = 80;

class ManPageFormatter : public CLI::Formatter {
 public:
  std::string make_help(const CLI::App* app, std::string name,
                        CLI::AppFormatMode mode) const override;
};

// Text reflowed into lines of at most width characters, each line indented.
std::string Wrap(const std::string& text, size_t indent, size_t width);

}  // namespace lumisk_tool
