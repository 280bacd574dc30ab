// The bytes each pass of a frame reads and writes, counted from what the pass
// touches, so that a frame's time can be set against the time those bytes
// take at the bandwidth the probe measures.
#pragma once

#include <cstdint>
#include <vector>

#include "footprint.h"
#include "footprints.h"
#include "grid_geometry.h"
#include "scene.h"

namespace bench {

ORBIQ::GridGeometry GridFor(const Scene& scene);
// The bytes of one accumulation grid of the scene at 32-bit sums.
uint64_t GridBytes(const Scene& scene);

// The bytes of each pass of the footprint's frame, in the order of
// bench/passes.h: the clears (written: every cleared grid), the spread (read:
// colour and coc texels; read and written: every element a delta reaches),
// each integration (read: every element of its input; written: every element
// but the first of each line of its output), the resolve (read: the image's
// elements; written: the output texels). Constant-buffer uploads, 240 bytes
// each, are left out.
std::vector<double> PassBytes(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options);

double FrameBytes(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options);

}  // namespace bench
