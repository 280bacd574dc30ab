#include "exr_compression.h"

#include <array>
#include <utility>

namespace lumisk_tool {
namespace {

constexpr std::array<std::pair<ExrCompression, const char*>, 6> kNames = {{
    {ExrCompression::kNone, "none"},
    {ExrCompression::kRle, "rle"},
    {ExrCompression::kZips, "zips"},
    {ExrCompression::kZip, "zip"},
    {ExrCompression::kPiz, "piz"},
    {ExrCompression::kPxr24, "pxr24"},
}};

}  // namespace

std::optional<ExrCompression> ExrCompressionNamed(const std::string& name) {
  for (const auto& [compression, text] : kNames)
    if (name == text) return compression;
  return std::nullopt;
}

const char* NameOf(ExrCompression compression) {
  for (const auto& [value, text] : kNames)
    if (value == compression) return text;
  return "";
}

}  // namespace lumisk_tool
