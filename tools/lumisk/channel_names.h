// Channel names as EXR files layer them: "ViewLayer.Combined.R" is channel R
// of layer "ViewLayer.Combined", the part after the last dot being the
// channel; a name without a dot is in the unnamed layer.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumisk_tool {

struct LayeredName {
  std::string_view layer;    // empty for the unnamed layer
  std::string_view channel;  // the part after the last dot
};

// Views into name, which must outlive them.
LayeredName SplitChannelName(std::string_view name);

// The name of channel in layer: "layer.channel", or channel alone in the
// unnamed layer.
std::string ChannelNameIn(std::string_view layer, std::string_view channel);

// The part of a layer's name after its last dot: "Combined" of
// "ViewLayer.Combined"; the name itself when it has no dot.
std::string_view LastPart(std::string_view layer);

// The part before that dot: "ViewLayer" of "ViewLayer.Combined"; empty when
// the name has no dot.
std::string_view Parent(std::string_view layer);

bool SameInAnyCase(std::string_view a, std::string_view b);

// "a, b or c", with last between the last two.
std::string Joined(const std::vector<std::string>& names, const std::string& last);

}  // namespace lumisk_tool
