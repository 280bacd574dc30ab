#include "exr_channel_order.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <tuple>

#include "channel_names.h"

namespace lumisk_tool {
namespace {

// The names OpenImageIO puts first within a layer, each with its rank.
constexpr std::array<std::pair<std::string_view, int>, 20> kWellKnown = {{
    {"R", 0},    {"Red", 0},  {"G", 1},  {"Green", 1}, {"B", 2},      {"Blue", 2},   {"Y", 3},
    {"real", 4}, {"imag", 5}, {"A", 6},  {"Alpha", 6}, {"AR", 7},     {"RA", 7},     {"AG", 8},
    {"GA", 8},   {"AB", 9},   {"BA", 9}, {"Z", 10},    {"Depth", 10}, {"Zback", 11},
}};

int RankOf(std::string_view channel) {
  for (const auto& [name, rank] : kWellKnown)
    if (name == channel) return rank;
  return static_cast<int>(kWellKnown.size());
}

// (layer, rank of the channel's own name, the whole name): "diffuse.R" is
// channel R of layer "diffuse"; a name without a dot is in the unnamed layer.
auto SortKey(const std::string& name) {
  const LayeredName split = SplitChannelName(name);
  return std::make_tuple(split.layer, RankOf(split.channel), std::string_view(name));
}

}  // namespace

std::vector<std::string> OrderExrChannels(std::vector<std::string> names) {
  std::sort(names.begin(), names.end(),
            [](const std::string& a, const std::string& b) { return SortKey(a) < SortKey(b); });
  return names;
}

}  // namespace lumisk_tool
