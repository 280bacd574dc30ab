/*
 * Picks one channel of a file by ranked name rules, and words the messages and the help lists from
 * the same rank tables. A ChannelChoice carries the kind, which selects a table, and optionally an
 * exact name, which bypasses it. ChooseChannel goes down the table, splitting each channel's name
 * and handing it to the rank's test. The first rank that takes any channel decides, either by
 * yielding an index or by throwing on a tie that the colour's view layer does not settle.
 */
#include "channel_choice.h"

#include <algorithm>
#include <string_view>

#include "channel_names.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// One rank of the usual names: which channels it takes, and how help names
// it. A generic rank's names (Y, R) are as likely a colour's as a coc's; a
// layered rank's are in named layers.
struct Rank {
  const char* shown;
  // Gets the whole channel list as well as the split name, because LoneZ has to look at a
  // channel's neighbours. It is a plain function pointer, so a test can capture nothing.
  bool (*takes)(const LayeredName& name, const std::vector<std::string>& channels);
  bool generic;
  bool layered;
};

// The unnamed layer's channel of that name, in any case.
template <const char* kName>
bool Unnamed(const LayeredName& name, const std::vector<std::string>&) {
  return name.layer.empty() && SameInAnyCase(name.channel, kName);
}

// Named arrays rather than literals at the point of use: a template argument such as Unnamed's
// kName cannot point at a string literal.
constexpr char kCoc[] = "coc", kY[] = "Y", kR[] = "R", kZ[] = "Z", kDepth[] = "depth";

bool LayersCoc(const LayeredName& name, const std::vector<std::string>&) {
  return !name.layer.empty() && SameInAnyCase(name.channel, kCoc);
}

bool DepthLayersZ(const LayeredName& name, const std::vector<std::string>&) {
  // Only the last part of the layer has to be depth, so both Depth.Z and ViewLayer.Depth.Z pass.
  return !name.layer.empty() && SameInAnyCase(LastPart(name.layer), kDepth) &&
         SameInAnyCase(name.channel, kZ);
}

// A layer's Z with no other channel beside it in that layer.
bool LoneZ(const LayeredName& name, const std::vector<std::string>& channels) {
  if (name.layer.empty() || !SameInAnyCase(name.channel, kZ)) return false;
  // The count includes the channel itself, so 1 means it is alone. N.X, N.Y and N.Z give 3 and N.Z
  // is turned down. Layers are compared with case, though Z itself is not.
  return std::count_if(channels.begin(), channels.end(), [&](const std::string& other) {
           return SplitChannelName(other).layer == name.layer;
         }) == 1;
}

// The order of the entries is the precedence, and it is also the order in which messages list
// them. The tables are static, so the returned reference stays valid after the call.
const std::vector<Rank>& RanksOf(ScalarKind kind) {
  static const std::vector<Rank> coc = {{"coc", Unnamed<kCoc>, false, false},
                                        {"a layer's coc (L.coc)", LayersCoc, false, true},
                                        {"Y", Unnamed<kY>, true, false},
                                        {"R", Unnamed<kR>, true, false},
                                        {"Z", Unnamed<kZ>, true, false}};
  static const std::vector<Rank> depth = {
      {"Z", Unnamed<kZ>, false, false},
      {"depth", Unnamed<kDepth>, false, false},
      {"the Z of a layer named Depth (L.Depth.Z)", DepthLayersZ, false, true},
      {"a layer's only channel Z (L.Z)", LoneZ, false, true},
      {"Y", Unnamed<kY>, true, false},
      {"R", Unnamed<kR>, true, false}};
  return kind == ScalarKind::kCoc ? coc : depth;
}

std::string NamesOfRanks(const ChannelChoice& choice, bool (*counts)(const Rank&)) {
  std::vector<std::string> names;
  for (const Rank& rank : RanksOf(choice.kind))
    if (counts(rank)) names.push_back(rank.shown);
  return Joined(names, " or ");
}

// Of channels tied at one rank, those in the colour's view layer, when the
// file is the colour's.
std::vector<size_t> InColoursViewLayer(const std::vector<size_t>& tied,
                                       const std::vector<std::string>& channels,
                                       const ColourChannels* colour) {
  // Without a colour the tie comes back whole, still two or more, and the caller refuses it.
  if (!colour) return tied;
  std::vector<size_t> kept;
  // Compares what stands before each layer's last dot: with the colour in ViewLayer.Combined,
  // ViewLayer.Depth.Z stays and Other.Depth.Z goes. A colour layer without a dot has an empty
  // parent, which matches other layers without one.
  for (size_t c : tied)
    if (Parent(SplitChannelName(channels[c]).layer) == Parent(colour->layer)) kept.push_back(c);
  return kept;
}

}  // namespace

ChannelChoice CocChannel(std::optional<std::string> named) {
  return {ScalarKind::kCoc, "--coc-channel", std::move(named)};
}

ChannelChoice DepthChannel(std::optional<std::string> named) {
  return {ScalarKind::kDepth, "--depth-channel", std::move(named)};
}

std::string PreferredNames(const ChannelChoice& choice) {
  return NamesOfRanks(choice, [](const Rank& rank) { return !rank.layered; });
}

std::string RankedNames(const ChannelChoice& choice) {
  return NamesOfRanks(choice, [](const Rank&) { return true; });
}

std::string NamesInColoursFile(const ChannelChoice& choice) {
  return NamesOfRanks(choice, [](const Rank& rank) { return !rank.generic; });
}

size_t ChooseChannel(const std::string& path, const std::vector<std::string>& channels,
                     const ChannelChoice& choice, const ColourChannels* colour) {
  const std::string listed = Joined(channels, " and ");
  // A given name settles the matter: it must match a full channel name, layer and case included,
  // and a miss throws instead of falling back to the ranks.
  if (choice.named) {
    const auto found = std::find(channels.begin(), channels.end(), *choice.named);
    if (found == channels.end())
      throw BadInput(path + ": has no channel named " + *choice.named + " (" + choice.option +
                     "); its channels are " + listed);
    return static_cast<size_t>(found - channels.begin());
  }
  // When the file is also the colour's, its single channel is already the colour, so it must not
  // be taken here.
  if (channels.size() == 1 && !colour) return 0;
  for (const Rank& rank : RanksOf(choice.kind)) {
    if (rank.generic && colour) continue;
    std::vector<size_t> taken;
    for (size_t c = 0; c < channels.size(); ++c)
      if (rank.takes(SplitChannelName(channels[c]), channels)) taken.push_back(c);
    if (taken.size() == 1) return taken.front();
    // Only an empty rank lets the search go on to the next one.
    if (taken.empty()) continue;
    // The view layer breaks a tie only when it leaves exactly one channel; none left is as
    // ambiguous as several.
    if (const std::vector<size_t> kept = InColoursViewLayer(taken, channels, colour);
        kept.size() == 1)
      return kept.front();
    // A tie ends the search even if a later rank would have matched a single channel.
    std::vector<std::string> tied;
    for (size_t c : taken) tied.push_back(channels[c]);
    throw BadInput(path + ": has several channels that may be the " +
                   (choice.kind == ScalarKind::kCoc ? "circle of confusion" : "depth") + ", " +
                   Joined(tied, " and ") + "; name the one to use with " + choice.option);
  }
  // Two messages, because the generic names were skipped when the colour shares the file and must
  // not be suggested there.
  if (colour)
    throw BadInput(path + ": has no channel besides its colour named " +
                   NamesInColoursFile(choice) + " (its channels are " + listed +
                   "); name the one to use with " + choice.option);
  throw BadInput(path + ": has the channels " + listed + ", none of them named " +
                 PreferredNames(choice) + "; name the one to use with " + choice.option);
}

}  // namespace lumisk_tool
