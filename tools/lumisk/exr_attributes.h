// The attributes of an EXR header that an output made from the file keeps:
// all of them but those that describe the file's own layout, which the
// output sets for itself (its channels, compression, line order, tiles,
// chunk count, part type, name and version, and the views its channels
// belong to) and its windows, which travel as the image's Placement. So a
// blurred ACEScg render still says its chromaticities, and a frame keeps its
// timecode, frame rate, camera matrices and the renderer's own attributes.
#pragma once

#include <OpenEXR/ImfHeader.h>

namespace lumisk_tool {

class ExrAttributes {
 public:
  explicit ExrAttributes(const Imf::Header& header);

  // Inserts every kept attribute into header, replacing its own of that name.
  void CopyInto(Imf::Header& header) const;

 private:
  Imf::Header kept_;  // a header holding only the kept attributes beside its required ones
};

}  // namespace lumisk_tool
