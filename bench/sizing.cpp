/*
 * Reads a frame's options through the library into a Sizing, and compares the Sizing of the last
 * resize with that of the next frame.
 */
#include "sizing.h"

#include "frame_passes.h"
#include "options.h"

namespace bench {

std::optional<Sizing> SizingFor(uint32_t width, uint32_t height, uint32_t maxRadius,
                                const ORBIQ::LUMISK_OPTIONS& options) {
  ORBIQ::FrameRequest request;
  if (ORBIQ::ReadOptions(options, request) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    return std::nullopt;
  // Filled by position: the two plans share a type, so swapping them would still compile.
  return Sizing{width,
                height,
                maxRadius,
                request.precision,
                request.alpha,
                ORBIQ::ResizePlanFor(request),
                ORBIQ::FrameNeeds(request)};
}

// Not symmetric: the first argument's made is held against the second's needs.
bool Serves(const Sizing& made, const Sizing& wanted) {
  return made.width == wanted.width && made.height == wanted.height &&
         made.maxRadius == wanted.maxRadius && made.precision == wanted.precision &&
         made.alpha == wanted.alpha && ORBIQ::Holds(made.made, wanted.needs);
}

}  // namespace bench
