// Which channels of a file the tool takes: the colour by its layer's name,
// the coc or depth by its own, in files of one layer and renders of many.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "channel_choice.h"
#include "colour_channels.h"
#include "tool_error.h"

namespace {

using Names = std::vector<std::string>;

// The names of the channels ChooseColourChannels takes: "R G B" and "A",
// or the message it throws.
struct Chosen {
  // On success refusal is empty; on a refusal the other three are. An empty layer with a filled
  // rgb means the unnamed layer.
  std::string layer, rgb, alpha, refusal;
};

// Turns the indices that ChooseColourChannels returns back into names, so the tables below can be
// read without counting. An index out of range makes at() throw something other than a ToolError,
// which fails the test instead of passing for a refusal.
Chosen ColourOf(const Names& channels, const std::optional<std::string>& layer = {}) {
  try {
    const auto colour = lumisk_tool::ChooseColourChannels("in.exr", channels, layer);
    Chosen chosen{colour.layer, "", "", ""};
    // The space goes before each name but the first. Grey yields the same index three times, hence
    // "Y Y Y".
    for (size_t c : colour.rgb) chosen.rgb += (chosen.rgb.empty() ? "" : " ") + channels.at(c);
    if (colour.alpha) chosen.alpha = channels.at(*colour.alpha);
    return chosen;
  } catch (const lumisk_tool::ToolError& error) {
    // Checked here so that both tests below also verify the exit status behind their messages.
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadInput);
    return {"", "", "", error.what()};
  }
}

// Four layers, each named by what stands before the last dot: Combined, Depth, Normal and DiffCol
// under ViewLayer. Combined and DiffCol both hold R, G and B, so the default choice has to go by
// the layer's name.
const Names kBlender = {"ViewLayer.Combined.R", "ViewLayer.Combined.G", "ViewLayer.Combined.B",
                        "ViewLayer.Combined.A", "ViewLayer.Depth.Z",    "ViewLayer.Normal.X",
                        "ViewLayer.Normal.Y",   "ViewLayer.Normal.Z",   "ViewLayer.DiffCol.R",
                        "ViewLayer.DiffCol.G",  "ViewLayer.DiffCol.B"};

// Alpha must come from the chosen layer itself: DiffCol gets none although Combined has an A, and
// "diffuse" gets none although the file has an unnamed A. With two unnamed channels, A is the
// alpha even when it comes first, and the other is grey; if neither is A, the first is grey and
// the second is left out.
TEST(ColourChannels, OneLayersRgbAndItsAlphaWhateverElseTheFileHolds) {
  const struct {
    const char* what;
    Names channels;
    // Stands for --layer; unset, the default choice applies.
    std::optional<std::string> layer;
    Chosen expected;
  } cases[] = {
      {"rgb", {"R", "G", "B"}, {}, {"", "R G B", "", ""}},
      {"rgba and z", {"R", "G", "B", "A", "Z"}, {}, {"", "R G B", "A", ""}},
      {"the unnamed layer before others",
       {"R", "G", "B", "beauty.R", "beauty.G", "beauty.B"},
       {},
       {"", "R G B", "", ""}},
      {"Blender's Combined among passes",
       kBlender,
       {},
       {"ViewLayer.Combined", "ViewLayer.Combined.R ViewLayer.Combined.G ViewLayer.Combined.B",
        "ViewLayer.Combined.A", ""}},
      {"beauty in any case",
       {"BEAUTY.R", "BEAUTY.G", "BEAUTY.B", "spec.R", "spec.G", "spec.B"},
       {},
       {"BEAUTY", "BEAUTY.R BEAUTY.G BEAUTY.B", "", ""}},
      {"rgba by name",
       {"rgba.R", "rgba.G", "rgba.B", "rgba.A", "diffuse.R", "diffuse.G", "diffuse.B"},
       {},
       {"rgba", "rgba.R rgba.G rgba.B", "rgba.A", ""}},
      {"the only layer with rgb",
       {"diffuse.R", "diffuse.G", "diffuse.B", "depth.Z", "A"},
       {},
       {"diffuse", "diffuse.R diffuse.G diffuse.B", "", ""}},
      {"--layer over the defaults",
       kBlender,
       "ViewLayer.DiffCol",
       {"ViewLayer.DiffCol", "ViewLayer.DiffCol.R ViewLayer.DiffCol.G ViewLayer.DiffCol.B", "",
        ""}},
      {"grey", {"Y"}, {}, {"", "Y Y Y", "", ""}},
      {"grey and alpha", {"Y", "A"}, {}, {"", "Y Y Y", "A", ""}},
      {"grey and z", {"Y", "Z"}, {}, {"", "Y Y Y", "", ""}},
      // One or two unnamed channels are grey whatever their names, as always.
      {"one channel", {"L"}, {}, {"", "L L L", "", ""}},
      {"two channels, one alpha", {"A", "mask"}, {}, {"", "mask mask mask", "A", ""}},
      {"two channels, no alpha", {"R", "G"}, {}, {"", "R R R", "", ""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Chosen chosen = ColourOf(c.channels, c.layer);
    // Compared first, so an unexpected refusal shows its text before the empty fields that follow
    // from it.
    EXPECT_EQ(chosen.refusal, "");
    EXPECT_EQ(chosen.layer, c.expected.layer);
    EXPECT_EQ(chosen.rgb, c.expected.rgb);
    EXPECT_EQ(chosen.alpha, c.expected.alpha);
  }
}

// Messages are compared whole. Layers are listed in the order the file first mentions them, with
// their channels in file order and the prefix removed: "depth.Z" becomes "depth (Z)".
// "one.Combined" and "two.combined" show that letter case does not break a tie between layers.
TEST(ColourChannels, RefusalsNameTheFileAndListItsLayers) {
  const struct {
    const char* what;
    Names channels;
    std::optional<std::string> layer;
    std::string message;
  } cases[] = {
      {"no layer with rgb",
       {"A", "Z", "depth.Z", "normal.X", "normal.Y", "normal.Z"},
       {},
       "in.exr: has no layer of R, G and B and no grey Y to blur; its layers are the unnamed "
       "layer (A, Z), depth (Z) and normal (X, Y, Z)"},
      {"one pass of a named layer",
       {"depth.Z"},
       {},
       "in.exr: has no layer of R, G and B and no grey Y to blur; its layers are depth (Z)"},
      {"--layer naming a missing layer", kBlender, "ViewLayer.Beauty",
       "in.exr: has no layer named ViewLayer.Beauty (--layer); its layers are ViewLayer.Combined "
       "(R, G, B, A), ViewLayer.Depth (Z), ViewLayer.Normal (X, Y, Z) and ViewLayer.DiffCol "
       "(R, G, B)"},
      {"--layer naming a layer without colour", kBlender, "ViewLayer.Normal",
       "in.exr: its layer ViewLayer.Normal (X, Y, Z) (--layer) has no R, G and B"},
      {"two view layers' Combined",
       {"one.Combined.R", "one.Combined.G", "one.Combined.B", "two.combined.R", "two.combined.G",
        "two.combined.B"},
       {},
       "in.exr: several layers hold R, G and B: one.Combined and two.combined; name the one to "
       "blur with --layer"},
      {"two layers with rgb, neither the render's",
       {"diffuse.R", "diffuse.G", "diffuse.B", "spec.R", "spec.G", "spec.B"},
       {},
       "in.exr: several layers hold R, G and B: diffuse and spec; name the one to blur with "
       "--layer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ColourOf(c.channels, c.layer).refusal, c.message);
  }
}

// The channel ChooseChannel takes, or the message it throws.
std::string ScalarOf(const Names& channels, const lumisk_tool::ChannelChoice& choice,
                     const std::optional<std::string>& colourLayer) {
  // A refusal of either choice comes back as text, so a colour layer that cannot be found would
  // show up in the comparison as well.
  try {
    std::optional<lumisk_tool::ColourChannels> colour;
    // Three states: unset leaves colour empty, as for a separate file; "" asks for the default
    // layer by passing nullopt; other text names the layer as --layer would.
    if (colourLayer)
      colour = lumisk_tool::ChooseColourChannels(
          "in.exr", channels,
          colourLayer->empty() ? std::nullopt : std::optional<std::string>(*colourLayer));
    // The null pointer says that no channel belongs to a colour. The other pointer is into the
    // local optional, which outlives the call.
    return channels.at(
        lumisk_tool::ChooseChannel("in.exr", channels, choice, colour ? &*colour : nullptr));
  } catch (const lumisk_tool::ToolError& error) {
    EXPECT_EQ(error.status(), lumisk_tool::ExitStatus::kBadInput);
    return error.what();
  }
}

// The order the cases prove: an unnamed channel of a known name wins over a layer's, and for depth
// a layer named Depth wins over a layer holding only Z. "N.Z" beside N.X and N.Y is passed over,
// which leaves "zdepth.Z" as the lone Z.
TEST(ChannelChoice, LayersNamesCountAfterTheUnnamedOnesAndTheColoursOwnNeverCount) {
  // Built without a channel name, so both search by their default names. The last case passes "A"
  // instead and gets it, although A belongs to the colour: an explicit name overrides that
  // exclusion.
  const auto coc = lumisk_tool::CocChannel({}), depth = lumisk_tool::DepthChannel({});
  const std::optional<std::string> own;  // a file of its own
  // In the tie between two depth layers, the colour layer "two.Combined" shares the prefix "two"
  // with "two.Depth", so two.Depth.Z is taken. With an unnamed colour layer there is no prefix to
  // share, and the same pair is refused.
  const struct {
    const char* what;
    Names channels;
    lumisk_tool::ChannelChoice choice;
    // Set: the file is the colour's, of that layer (--layer), or empty for the default.
    std::optional<std::string> colourLayer;
    std::string expected;  // the channel, or the refusal
  } cases[] = {
      {"a layer's coc", {"A", "render.coc", "x"}, coc, own, "render.coc"},
      {"coc before a layer's", {"coc", "render.coc"}, coc, own, "coc"},
      {"a layer's coc before Y", {"Y", "render.coc"}, coc, own, "render.coc"},
      {"Blender's depth among passes", kBlender, depth, "ViewLayer.Combined", "ViewLayer.Depth.Z"},
      {"Nuke's depth.Z", {"R", "G", "B", "depth.Z"}, depth, "", "depth.Z"},
      {"Z before a layer's", {"R", "G", "B", "Z", "depth.Z"}, depth, "", "Z"},
      {"depth before a layer's", {"R", "G", "B", "depth", "depth.Z"}, depth, "", "depth"},
      {"a lone Z", {"R", "G", "B", "zdepth.Z", "N.X", "N.Y", "N.Z"}, depth, "", "zdepth.Z"},
      {"a Depth layer's Z before a lone Z", {"Depth.Z", "pass.Z"}, depth, own, "Depth.Z"},
      {"the colour's own view layer breaks a tie",
       {"one.Combined.R", "one.Combined.G", "one.Combined.B", "one.Depth.Z", "two.Combined.R",
        "two.Combined.G", "two.Combined.B", "two.Depth.Z"},
       depth,
       "two.Combined",
       "two.Depth.Z"},
      // A normal's or a position's Z is no depth.
      {"only a normal's Z",
       {"R", "G", "B", "N.X", "N.Y", "N.Z"},
       depth,
       "",
       "in.exr: has no channel besides its colour named Z, depth, the Z of a layer named Depth "
       "(L.Depth.Z) or a layer's only channel Z (L.Z) (its channels are R, G, B, N.X, N.Y and "
       "N.Z); name the one to use with --depth-channel"},
      {"the colour's own channels",
       {"R", "G", "B", "A"},
       coc,
       "",
       "in.exr: has no channel besides its colour named coc or a layer's coc (L.coc) (its "
       "channels are R, G, B and A); name the one to use with --coc-channel"},
      {"the colour's grey",
       {"Y"},
       depth,
       "",
       "in.exr: has no channel besides its colour named Z, depth, the Z of a layer named Depth "
       "(L.Depth.Z) or a layer's only channel Z (L.Z) (its channels are Y); name the one to "
       "use with --depth-channel"},
      {"two layers' coc",
       {"a.coc", "b.coc"},
       coc,
       own,
       "in.exr: has several channels that may be the circle of confusion, a.coc and b.coc; name "
       "the one to use with --coc-channel"},
      {"two view layers' depth, the colour unnamed",
       {"R", "G", "B", "one.Depth.Z", "two.Depth.Z"},
       depth,
       "",
       "in.exr: has several channels that may be the depth, one.Depth.Z and two.Depth.Z; name "
       "the one to use with --depth-channel"},
      {"named, whatever it is", {"R", "G", "B", "A"}, lumisk_tool::CocChannel("A"), "", "A"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // One comparison serves both outcomes, since ScalarOf returns either a channel name or a
    // message.
    EXPECT_EQ(ScalarOf(c.channels, c.choice, c.colourLayer), c.expected);
  }
}

}  // namespace
