/*
 * Keeps one table of compression names, built on the first call and returned by reference; NameOf
 * searches that same table, so names and values cannot drift apart.
 */
#include "exr_compression.h"

namespace lumisk_tool {

const NameTable<ExrCompression>& ExrCompressionNames() {
  static const NameTable<ExrCompression> names = {
      {"none", ExrCompression::kNone}, {"rle", ExrCompression::kRle},
      {"zips", ExrCompression::kZips}, {"zip", ExrCompression::kZip},
      {"piz", ExrCompression::kPiz},   {"pxr24", ExrCompression::kPxr24},
  };
  return names;
}

std::string NameOf(ExrCompression compression) {
  return NameFor(ExrCompressionNames(), compression);
}

}  // namespace lumisk_tool
