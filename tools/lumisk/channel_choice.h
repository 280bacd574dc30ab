// Which channel of a circle-of-confusion or depth file the tool reads. Files
// list their channels in orders of their own (OpenEXR sorts them by name), so
// the tool goes by the names: the channel the command line names, else the
// only one, else the first rank of the usual names that the file holds:
//   coc:   coc; a layer's coc (L.coc); Y; R; Z
//   depth: Z; depth; a layer's Z where the layer is named Depth (Nuke's
//          depth.Z, Blender's ViewLayer.Depth.Z); a layer's Z where Z is the
//          layer's only channel (a normal's or a position's Z is no depth);
//          Y; R
// each matched in any case. Y, R and the coc's Z stand for a grey or colour
// image of radii or depths in a file of its own; in the colour's own file
// those are the colour, so there only the names that say coc or depth count,
// and the only-channel rule does not apply. Where several channels share the
// first rank the file holds, in the colour's file the one in the colour's
// view layer (ViewLayer of ViewLayer.Combined) is taken; any other tie is
// refused, and so is a file that holds none of the names.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "colour_channels.h"

namespace lumisk_tool {

enum class ScalarKind { kCoc, kDepth };

struct ChannelChoice {
  ScalarKind kind = ScalarKind::kCoc;
  std::string option;                // the option that names a channel, for messages
  std::optional<std::string> named;  // the name it gave, matched exactly
};

// Named by --coc-channel.
ChannelChoice CocChannel(std::optional<std::string> named);

// Named by --depth-channel.
ChannelChoice DepthChannel(std::optional<std::string> named);

// The usual names of the unnamed layer, in their order, as messages list
// them: "coc, Y, R or Z".
std::string PreferredNames(const ChannelChoice& choice);

// Every rank in order, layers included, as help lists them: "coc, a layer's
// coc (L.coc), Y, R or Z".
std::string RankedNames(const ChannelChoice& choice);

// The ranks that count in the colour's own file: "coc or a layer's coc (L.coc)".
std::string NamesInColoursFile(const ChannelChoice& choice);

// The index in channels, a file's channel names, of the one choice picks.
// colour is set when the file is also the colour's, the colour being read
// from those channels. Throws BadInput naming path and its channels when it
// holds no such channel or several tie.
size_t ChooseChannel(const std::string& path, const std::vector<std::string>& channels,
                     const ChannelChoice& choice, const ColourChannels* colour = nullptr);

}  // namespace lumisk_tool
