/*
 * Splits dotted channel names at the last dot, puts them together again, and compares and lists
 * them. LastPart and Parent apply the same split to a layer's name, taking off one level.
 */
#include "channel_names.h"

#include <algorithm>
#include <cctype>

namespace lumisk_tool {

LayeredName SplitChannelName(std::string_view name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {{}, name};
  // A leading dot, as in ".R", gives an empty layer, the same as no dot at all.
  return {name.substr(0, dot), name.substr(dot + 1)};
}

std::string ChannelNameIn(std::string_view layer, std::string_view channel) {
  if (layer.empty()) return std::string(channel);
  std::string name(layer);
  return name.append(".").append(channel);
}

std::string_view LastPart(std::string_view layer) {
  return SplitChannelName(layer).channel;
}

std::string_view Parent(std::string_view layer) {
  return SplitChannelName(layer).layer;
}

bool SameInAnyCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The cast matters: tolower is undefined for a negative char other than EOF.
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

std::string Joined(const std::vector<std::string>& names, const std::string& last) {
  std::string joined;
  // The separator goes before each name but the first, so a single name gets none.
  for (size_t i = 0; i < names.size(); ++i)
    joined += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
  return joined;
}

}  // namespace lumisk_tool
