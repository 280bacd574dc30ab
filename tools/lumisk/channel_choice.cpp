/*
 * Picks one channel of a file by comparing names and returns its index, or throws BadInput with
 * the file's channels listed. CocChannel and DepthChannel supply the option's name and the usual
 * names, which ChooseChannel searches and PreferredNames turns into text.
 */
#include "channel_choice.h"

#include <algorithm>
#include <cctype>

#include "tool_error.h"

namespace lumisk_tool {
namespace {

bool SameInAnyCase(const std::string& a, const std::string& b) {
  // Sizes are compared first so that std::equal cannot run past the end of b. The casts matter
  // because std::tolower is undefined for a negative char.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// "a, b or c", with last between the last two.
std::string Joined(const std::vector<std::string>& names, const std::string& last) {
  std::string joined;
  // The first name is tested for before the last, so a single name comes out bare; an empty list
  // gives an empty string.
  for (size_t i = 0; i < names.size(); ++i)
    joined += (i == 0 ? "" : i + 1 == names.size() ? last : ", ") + names[i];
  return joined;
}

}  // namespace

ChannelChoice CocChannel(std::optional<std::string> named) {
  return {"--coc-channel", std::move(named), {"coc", "Y", "R", "Z"}};
}

ChannelChoice DepthChannel(std::optional<std::string> named) {
  return {"--depth-channel", std::move(named), {"Z", "depth", "Y", "R"}};
}

std::string PreferredNames(const ChannelChoice& choice) {
  return Joined(choice.preferred, " or ");
}

size_t ChooseChannel(const std::string& path, const std::vector<std::string>& channels,
                     const ChannelChoice& choice) {
  const std::string listed = Joined(channels, " and ");
  if (choice.named) {
    const auto found = std::find(channels.begin(), channels.end(), *choice.named);
    if (found == channels.end())
      throw BadInput(path + ": has no channel named " + *choice.named + " (" + choice.option +
                     "); its channels are " + listed);
    return static_cast<size_t>(found - channels.begin());
  }
  // A lone channel is taken whatever it is called.
  if (channels.size() == 1) return 0;
  // Preferred names form the outer loop, so their order outranks the file's: for depth, channels R
  // and Z give index 1.
  for (const std::string& name : choice.preferred)
    for (size_t c = 0; c < channels.size(); ++c)
      if (SameInAnyCase(channels[c], name)) return c;
  throw BadInput(path + ": has the channels " + listed + ", none of them named " +
                 PreferredNames(choice) + "; name the one to use with " + choice.option);
}

}  // namespace lumisk_tool
