// The order in which the tool sees the channels of an EXR file. OpenEXR
// stores them sorted by name; the tool has always read EXR through
// OpenImageIO, which lists them layer by layer, the unnamed layer first, and
// in each layer the well-known names (R, G, B, Y, A, Z and the like) first in
// their usual order, then the others by name. Reading EXR directly keeps that
// order, so that the three channels read from a colour file stay the same;
// a coc or depth channel goes by its name (channel_choice.h).
#pragma once

#include <string>
#include <vector>

namespace lumisk_tool {

// names as stored, reordered as the tool reads them.
std::vector<std::string> OrderExrChannels(std::vector<std::string> names);

}  // namespace lumisk_tool
