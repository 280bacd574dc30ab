/*
 * Groups a file's flat list of channel names into layers and picks from them the indices of red,
 * green, blue and an optional alpha. ChooseColourChannels builds the layers once and then tries
 * its rules in order. A rule yields a colour, yields nothing so that the next one runs, or throws
 * BadInput and ends the search. The indices stay positions in the list passed in, whatever the
 * grouping.
 */
#include "colour_channels.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "channel_names.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

struct Layer {
  std::string name;
  std::vector<std::pair<std::string, size_t>> channels;  // each one's own name and index

  // Matches with case, so a channel "r" is not R. Of two channels with the same name the first is
  // found.
  std::optional<size_t> Find(std::string_view channel) const {
    for (const auto& [own, index] : channels)
      if (own == channel) return index;
    return std::nullopt;
  }
  bool HasRgb() const { return Find("R") && Find("G") && Find("B"); }
};

// The layers in the order their first channels come, each with its channels.
std::vector<Layer> LayersOf(const std::vector<std::string>& channels) {
  std::vector<Layer> layers;
  for (size_t i = 0; i < channels.size(); ++i) {
    const LayeredName name = SplitChannelName(channels[i]);
    // Searches all layers so far, not just the last, so a layer's channels need not stand
    // together: X.R, Y.R, X.G still give two layers.
    auto layer = std::find_if(layers.begin(), layers.end(),
                              [&](const Layer& l) { return l.name == name.layer; });
    // insert may move the elements, so the iterator it returns replaces the old one before the
    // next line uses it.
    if (layer == layers.end()) layer = layers.insert(layers.end(), {std::string(name.layer), {}});
    layer->channels.emplace_back(std::string(name.channel), i);
  }
  return layers;
}

std::string NameOf(const Layer& layer) {
  return layer.name.empty() ? "the unnamed layer" : layer.name;
}

// "ViewLayer.Depth (Z)".
std::string Described(const Layer& layer) {
  std::vector<std::string> names;
  for (const auto& channel : layer.channels) names.push_back(channel.first);
  return NameOf(layer) + " (" + Joined(names, ", ") + ")";
}

std::string Listed(const std::vector<Layer>& layers) {
  std::vector<std::string> described;
  for (const Layer& layer : layers) described.push_back(Described(layer));
  return Joined(described, " and ");
}

// The layer must pass HasRgb first, since the three lookups are dereferenced unchecked. A is
// optional and may come back empty.
ColourChannels RgbOf(const Layer& layer) {
  return {layer.name, {*layer.Find("R"), *layer.Find("G"), *layer.Find("B")}, layer.Find("A")};
}

bool NamesTheRender(std::string_view layer) {
  constexpr std::array<std::string_view, 3> kNames = {"Combined", "beauty", "rgba"};
  // The whole last part has to match: Main.Combined passes, MyCombined does not.
  return std::any_of(kNames.begin(), kNames.end(),
                     [&](std::string_view name) { return SameInAnyCase(LastPart(layer), name); });
}

// The one layer with R, G and B that passes fits; nothing when none does.
std::optional<ColourChannels> OnlyFitting(const std::string& path, const std::vector<Layer>& layers,
                                          bool (*fits)(const Layer&)) {
  std::vector<const Layer*> fitting;
  for (const Layer& layer : layers)
    if (layer.HasRgb() && fits(layer)) fitting.push_back(&layer);
  if (fitting.size() == 1) return RgbOf(*fitting.front());
  // Nothing fitting hands over to the next rule, while several fitting layers throw below, so an
  // ambiguous file never slips through to a looser rule.
  if (fitting.empty()) return std::nullopt;
  std::vector<std::string> names;
  for (const Layer* layer : fitting) names.push_back(NameOf(*layer));
  throw BadInput(path + ": several layers hold R, G and B: " + Joined(names, " and ") +
                 "; name the one to blur with --layer");
}

// A file of one or two channels, all in the unnamed layer, is grey, the one
// not named A; with the other named A, that is its alpha. A lone channel of
// a named layer is a render's pass, not a grey.
std::optional<ColourChannels> SmallGrey(const std::vector<Layer>& layers,
                                        const std::vector<std::string>& channels) {
  // The test for no channels comes first because it keeps layers[0] in range: any channel at all
  // makes a layer.
  if (channels.empty() || channels.size() > 2 || layers.size() > 1 || !layers[0].name.empty())
    return std::nullopt;
  // Channels A, L give grey 1 and alpha 0; L, A give grey 0 and alpha 1. With U, V neither is A,
  // so U is the grey and there is no alpha. A lone channel is the grey even when it is named A.
  const size_t grey = channels.size() == 2 && channels[0] == "A" ? 1 : 0;
  ColourChannels colour{"", {grey, grey, grey}, std::nullopt};
  if (channels.size() == 2 && channels[1 - grey] == "A") colour.alpha = 1 - grey;
  return colour;
}

ColourChannels NamedLayer(const std::string& path, const std::vector<Layer>& layers,
                          const std::string& name) {
  // An empty name matches no layer, so it cannot be used to ask for the unnamed one.
  const auto layer = std::find_if(layers.begin(), layers.end(),
                                  [&](const Layer& l) { return !name.empty() && l.name == name; });
  if (layer == layers.end())
    throw BadInput(path + ": has no layer named " + name + " (--layer); its layers are " +
                   Listed(layers));
  // A layer asked for by name is refused without R, G and B; the grey rules are not tried on it.
  if (!layer->HasRgb())
    throw BadInput(path + ": its layer " + Described(*layer) + " (--layer) has no R, G and B");
  return RgbOf(*layer);
}

}  // namespace

std::vector<size_t> ColourChannels::indices() const {
  // A grey's index is listed three times: grey 0 with alpha 1 gives 0, 0, 0, 1. The order is red,
  // green, blue, then alpha.
  std::vector<size_t> read(rgb.begin(), rgb.end());
  if (alpha) read.push_back(*alpha);
  return read;
}

ColourChannels ChooseColourChannels(const std::string& path,
                                    const std::vector<std::string>& channels,
                                    const std::optional<std::string>& layer) {
  const std::vector<Layer> layers = LayersOf(channels);
  if (layer) return NamedLayer(path, layers, *layer);
  const Layer* unnamed = !layers.empty() && layers.front().name.empty() ? &layers.front() : nullptr;
  if (unnamed && unnamed->HasRgb()) return RgbOf(*unnamed);
  // Has to run before the rule that accepts any name: with Main.Combined and Main.Albedo both
  // holding R, G and B, this one picks Combined, where the wider one would throw.
  if (auto render =
          OnlyFitting(path, layers, [](const Layer& l) { return NamesTheRender(l.name); }))
    return *render;
  if (auto only = OnlyFitting(path, layers, [](const Layer&) { return true; })) return *only;
  // One index serves as red, green and blue, so later steps can treat a grey like any colour. Y is
  // looked for before SmallGrey, which has no regard for that name and takes at most two channels.
  if (const std::optional<size_t> grey = unnamed ? unnamed->Find("Y") : std::nullopt)
    return {"", {*grey, *grey, *grey}, unnamed->Find("A")};
  if (std::optional<ColourChannels> grey = SmallGrey(layers, channels)) return *grey;
  throw BadInput(path + ": has no layer of R, G and B and no grey Y to blur; its layers are " +
                 Listed(layers));
}

}  // namespace lumisk_tool
