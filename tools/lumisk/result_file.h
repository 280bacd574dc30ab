// The blurred frame as a file, in the encoding it was rendered in.
#pragma once

#include <string>

#include "exr_compression.h"
#include "image.h"
#include "lumisk.h"

namespace lumisk_tool {

// Writes the library's output to path. A gamma-encoded frame is written as it
// is. A linear frame is written as it is to EXR and encoded with the sRGB
// curve, clamped to 0..1, for PNG, TIFF and JPEG, which hold display values.
// Alpha stays premultiplied in EXR, is made straight for PNG and TIFF and is
// left out of JPEG, which holds the colour over black. An EXR file is
// compressed with exrCompression. Throws BadInput naming the file, as
// WriteImage does.
void WriteResult(const std::string& path, const RgbaView& image, ORBIQ::LUMISK_ENCODING encoding,
                 ExrCompression exrCompression = kDefaultExrCompression);

}  // namespace lumisk_tool
