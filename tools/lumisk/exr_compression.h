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

// zlib's level for zip and zips. OpenEXR's default is 4; level 1 is as
// lossless, and on the blurred 1920 x 1080 bench frame (RGB float) it writes
// 23,204,804 bytes against 23,197,934 (0.03% more) for 8% less of the
// encoder's time (720 ms of one core against 786; levels 2 and 3, 737 ms).
// Level 0 stores the blocks: 7% larger.
inline constexpr int kZipLevel = 1;

// Every compression by the name --compression takes for it.
const NameTable<ExrCompression>& ExrCompressionNames();

std::string NameOf(ExrCompression compression);

}  // namespace lumisk_tool
