#include "exr_attributes.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace lumisk_tool {
namespace {

// What a header says of its own file rather than of the image in it. The
// windows are the image's Placement; the compression levels belong to the
// compression, and multiView names the views of channels the output may not
// have.
constexpr std::array<std::string_view, 14> kLayout = {"channels",
                                                      "compression",
                                                      "lineOrder",
                                                      "tiles",
                                                      "chunkCount",
                                                      "type",
                                                      "name",
                                                      "version",
                                                      "dataWindow",
                                                      "displayWindow",
                                                      "multiView",
                                                      "maxSamplesPerPixel",
                                                      "dwaCompressionLevel",
                                                      "zipCompressionLevel"};

bool DescribesLayout(const char* name) {
  return std::find(kLayout.begin(), kLayout.end(), std::string_view(name)) != kLayout.end();
}

}  // namespace

ExrAttributes::ExrAttributes(const Imf::Header& header) {
  for (auto it = header.begin(); it != header.end(); ++it)
    if (!DescribesLayout(it.name())) kept_.insert(it.name(), it.attribute());
}

void ExrAttributes::CopyInto(Imf::Header& header) const {
  // kept_'s own required windows, channels and compression stay behind.
  for (auto it = kept_.begin(); it != kept_.end(); ++it)
    if (!DescribesLayout(it.name())) header.insert(it.name(), it.attribute());
}

}  // namespace lumisk_tool
