// What a resize creates for a frame's options, and whether it serves another
// frame: the harness resizes only when the last resize does not.
#pragma once

#include <cstdint>
#include <optional>

#include "frame_passes.h"
#include "lumisk.h"

namespace bench {

struct Sizing {
  uint32_t width = 0, height = 0, maxRadius = 0;
  ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_32;
  bool alpha = false;       // the cells hold alpha's sums
  ORBIQ::ResizePlan made;   // what a resize for the options creates
  ORBIQ::ResizePlan needs;  // what a frame of them needs of the last resize
};

// What a resize for frames of this size and these options creates, as the
// library plans the frame (src/frame_passes.h); nothing when the library
// does not read the options.
std::optional<Sizing> SizingFor(uint32_t width, uint32_t height, uint32_t maxRadius,
                                const ORBIQ::LUMISK_OPTIONS& options);

// True when a frame that needs `wanted` runs on what a resize for `made`
// created. The size, the radius, the precision and alpha must be the same, so that
// every frame is timed on grids of its own size; what the resize made may be
// more than the frame binds (ORBIQ::Holds).
bool Serves(const Sizing& made, const Sizing& wanted);

}  // namespace bench
