// The compressions the tool offers for EXR output, by the names OpenEXR's
// own tools use.
#pragma once

#include <string>

#include "name_table.h"

namespace lumisk_tool {

enum class ExrCompression { kNone, kRle, kZips, kZip, kPiz, kPxr24 };

// The default: zip, lossless, and on a blurred 1080p frame both the smallest
// of the lossless ones (half the size of none) and about as quick to write
// as none and rle, since its blocks of 16 lines keep OpenEXR's threads busy.
// It is also what the tool wrote before it had the option.
inline constexpr ExrCompression kDefaultExrCompression = ExrCompression::kZip;

// Every compression by the name --compression takes for it.
const NameTable<ExrCompression>& ExrCompressionNames();

std::string NameOf(ExrCompression compression);

}  // namespace lumisk_tool
