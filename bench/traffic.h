// The bytes each pass of a frame reads and writes, counted from what the pass
// touches, so that a frame's time can be set against the time those bytes
// take at the bandwidth the probe measures.
#pragma once

#include <cstdint>

#include "frame.h"
#include "scene.h"

namespace bench {

// The padded accumulation grid the library sizes for an image and a radius.
struct Grid {
  uint32_t width, height;
  uint64_t Elements() const { return uint64_t{width} * height; }
  uint64_t Bytes() const { return Elements() * 16; }
};
Grid GridFor(uint32_t width, uint32_t height, uint32_t maxRadius);
Grid GridFor(const Scene& scene);

// Each pass's bytes; the constant-buffer uploads, 240 bytes each, are left out.
struct PassBytes {
  double clear;           // written: the whole of accumulationA
  double spread;          // read: colour and coc texels; read and written: every element a tap hits
  double integrateFirst;  // read: accumulationA; written: accumulationB
  double integrateSecond;  // read: accumulationB; written: accumulationA
  double resolve;          // read: the image's elements; written: the output texels
  double Total() const { return clear + spread + integrateFirst + integrateSecond + resolve; }
};

PassBytes FrameBytes(const Scene& scene, ORBIQ::Variant variant);

}  // namespace bench
