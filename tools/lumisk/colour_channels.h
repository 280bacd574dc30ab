// Which channels of a file make the colour the tool blurs: one layer's R, G
// and B, or a grey Y, with that layer's A as its alpha when it has one.
// Renderers write one file of many layers (Blender's multilayer EXR:
// ViewLayer.Combined.R, ..., ViewLayer.Depth.Z, ViewLayer.Normal.X, ...), so
// the colour is found by the channels' names, and every other channel is
// left alone. The rules, as --help states them:
//   --layer NAME: that layer's R, G and B;
//   else the unnamed layer when it has R, G and B;
//   else the one layer with R, G and B whose name ends in Combined, beauty or
//   rgba, in any case (Blender's, Arnold's and Nuke's names for the render);
//   else the only layer with R, G and B;
//   else a grey: the unnamed layer's Y, or in a file of one or two channels
//   of the unnamed layer the one not named A, as such files have always
//   been read.
// Several layers that fit the same rule are refused as ambiguous, and a file
// that fits none is refused, its layers listed.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumisk_tool {

struct ColourChannels {
  std::string layer;            // the layer they come from, empty for the unnamed one
  std::array<size_t, 3> rgb{};  // indices into the file's channels; a grey's are one
  std::optional<size_t> alpha;

  // Every channel the colour is read from.
  std::vector<size_t> indices() const;
};

// The colour among channels, a file's channel names, by the rules above;
// layer is --layer's name. Throws BadInput naming path.
ColourChannels ChooseColourChannels(const std::string& path,
                                    const std::vector<std::string>& channels,
                                    const std::optional<std::string>& layer);

}  // namespace lumisk_tool
