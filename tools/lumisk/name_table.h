// The names a command-line choice takes and the values they stand for: one
// table from which the option lists, checks and names its choices.
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lumisk_tool {

// In the order the option's help and messages list them.
template <typename Value>
using NameTable = std::vector<std::pair<std::string, Value>>;

// The names joined: "a, b, c" with between ", ", or "a, b and c" with last " and ".
template <typename Value>
std::string JoinedNames(const NameTable<Value>& table, const std::string& between,
                        const std::string& last) {
  std::string joined;
  for (size_t i = 0; i < table.size(); ++i)
    joined += (i == 0 ? "" : i + 1 == table.size() ? last : between) + table[i].first;
  return joined;
}

// The name the table gives value; empty for a value it does not hold.
template <typename Value>
std::string NameFor(const NameTable<Value>& table, Value value) {
  const auto named = std::find_if(table.begin(), table.end(),
                                  [&](const auto& entry) { return entry.second == value; });
  return named == table.end() ? std::string() : named->first;
}

}  // namespace lumisk_tool
