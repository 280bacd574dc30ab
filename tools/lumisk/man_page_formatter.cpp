/*
 * Lays out help as a manual page: the app's description, its options group by group, then its
 * footer. Description and footer are printed as they stand, so they must bring their own line
 * breaks; option descriptions are wrapped here under their headings.
 */
#include "man_page_formatter.h"

#include <sstream>

namespace lumisk_tool {
namespace {

// "-o, --output OUT" for an option, "COLOUR" for a positional argument.
std::string Heading(const CLI::Option* option) {
  if (option->get_positional()) return option->get_name(true, false);
  std::string names;
  for (const std::string& s : option->get_snames()) names += "-" + s + ", ";
  for (const std::string& l : option->get_lnames()) names += "--" + l + ", ";
  // Drops the last ", ". An option that is not positional has at least one name, so there is
  // always one to drop.
  names.resize(names.size() - 2);
  if (!option->get_type_name().empty()) names += " " + option->get_type_name();
  return names;
}

}  // namespace

std::string Wrap(const std::string& text, size_t indent, size_t width) {
  std::ostringstream out;
  std::istringstream words(text);
  std::string word, line;
  while (words >> word) {
    // The indent counts towards the width. A word too long for any line is kept whole and runs
    // over.
    if (!line.empty() && indent + line.size() + 1 + word.size() > width) {
      out << std::string(indent, ' ') << line << '\n';
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
  }
  if (!line.empty()) out << std::string(indent, ' ') << line << '\n';
  return out.str();
}

std::string ManPageFormatter::make_help(const CLI::App* app, std::string,
                                        CLI::AppFormatMode) const {
  std::ostringstream out;
  out << app->get_description();
  for (const std::string& group : app->get_groups()) {
    const auto options =
        app->get_options([&](const CLI::Option* o) { return o->get_group() == group; });
    // Leaves out the heading of a group without options.
    if (options.empty()) continue;
    out << '\n' << group << '\n';
    for (const CLI::Option* option : options)
      out << "    " << Heading(option) << '\n' << Wrap(option->get_description(), 8, kPageWidth);
  }
  if (!app->get_footer().empty()) out << '\n' << app->get_footer();
  return out.str();
}

}  // namespace lumisk_tool
