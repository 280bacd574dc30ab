// The CLI11 transform of a choice: an option binds its enumeration directly
// and takes the names of a NameTable for its values.
#pragma once

#include <CLI/CLI.hpp>
#include <algorithm>
#include <string>

#include "name_table.h"

namespace lumisk_tool {

// A transform (Option::transform) that turns a name of the table into the
// value it stands for, as CLI11's CheckedTransformer does, but takes names
// alone: the values' own spellings, which CheckedTransformer lets through,
// are refused with every other text, in a message that lists the names.
template <typename Value>
CLI::Validator NameIn(const NameTable<Value>& table) {
  const CLI::CheckedTransformer toValue(table);
  const std::string names = JoinedNames(table, ", ", ", ");
  return CLI::Validator(
      [table, toValue, names](std::string& text) -> std::string {
        const bool named = std::any_of(table.begin(), table.end(),
                                       [&](const auto& entry) { return entry.first == text; });
        if (!named) return text + " is not one of " + names;
        return toValue(text);
      },
      "");
}

}  // namespace lumisk_tool
