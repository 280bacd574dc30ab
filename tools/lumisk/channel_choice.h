// Which channel of a circle-of-confusion or depth file the tool reads. Files
// list their channels in orders of their own (OpenEXR sorts them by name), so
// the tool goes by the names: the channel the command line names, else the
// only one, else the first name of a list of the usual names that the file
// holds; a file that holds none of them is refused.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace lumisk_tool {

struct ChannelChoice {
  std::string option;                  // the option that names a channel, for messages
  std::optional<std::string> named;    // the name it gave, matched exactly
  std::vector<std::string> preferred;  // the usual names, in order, matched in any case
};

// coc, Y, R, Z; named by --coc-channel.
ChannelChoice CocChannel(std::optional<std::string> named);

// Z, depth, Y, R; named by --depth-channel.
ChannelChoice DepthChannel(std::optional<std::string> named);

// The preferred names as help and messages list them: "coc, Y, R or Z".
std::string PreferredNames(const ChannelChoice& choice);

// The index in channels, a file's channel names, of the one choice picks.
// Throws BadInput naming path and its channels when it holds no such channel.
size_t ChooseChannel(const std::string& path, const std::vector<std::string>& channels,
                     const ChannelChoice& choice);

}  // namespace lumisk_tool
