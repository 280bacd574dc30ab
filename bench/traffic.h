// The bytes each pass of a frame reads and writes and the atomic additions of
// its spread, counted from what the passes touch, so that a frame's time can
// be set against the time those bytes take at the bandwidth the probe
// measures, and the spread's against its atomics.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "footprint.h"
#include "footprints.h"
#include "grid_geometry.h"
#include "scene.h"

namespace bench {

ORBIQ::GridGeometry GridFor(const Scene& scene);
// The bytes of one accumulation grid of the scene at that precision.
uint64_t GridBytes(const Scene& scene, ORBIQ::LUMISK_PRECISION precision);

struct Traffic {
  // The bytes of each pass, in the order of bench/passes.h: the clears
  // (written: every cleared grid), the spread (read: colour and coc texels;
  // read and written: every 16-byte grid element a delta reaches), each
  // integration (read: every cell of its input; written: every cell but the
  // first of each line of its output), the resolve (read: the image's cells;
  // written: the output texels). Constant-buffer uploads, 240 bytes each, are
  // left out.
  std::vector<double> passBytes;
  // The spread's atomic additions: four a delta at 32 bits; at 64 bits four on
  // the low words and one on a high word whenever its part and the carry do
  // not come to nothing.
  double atomics = 0;

  double Bytes() const;
};

// The footprint's frame on the scene at the options' precision and at the
// scale exponent the harness gives them, or null for a footprint whose passes
// are not modelled here: the tent, box and block footprints are. The spread is replayed on the CPU
// with the kernels' arithmetic, pixels in raster order: at 64 bits whether a
// high word is added depends on the running low word, so the device, whose
// order differs, may count a few more or fewer where a running sum changes
// sign. Worked out once per scene and options.
const Traffic* TrafficOf(const std::shared_ptr<const Scene>& scene,
                         const ORBIQ::LUMISK_OPTIONS& options);

}  // namespace bench
