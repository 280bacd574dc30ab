#include "sizing.h"

#include "frame_passes.h"
#include "options.h"

namespace bench {

std::optional<Sizing> SizingFor(uint32_t width, uint32_t height, uint32_t maxRadius,
                                const ORBIQ::LUMISK_OPTIONS& options) {
  ORBIQ::FrameRequest request;
  if (ORBIQ::ReadOptions(options, request) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    return std::nullopt;
  const ORBIQ::FramePasses passes = ORBIQ::PassesOf(request);
  return Sizing{width,
                height,
                maxRadius,
                request.precision,
                request.alpha,
                ORBIQ::GridsOf(passes),
                ORBIQ::NeedsOcclusion(passes)};
}

// The kernels need no check of their own: a resize creates those of every
// frame its grids and occlusion buffer hold.
bool Serves(const Sizing& made, const Sizing& wanted) {
  return made.width == wanted.width && made.height == wanted.height &&
         made.maxRadius == wanted.maxRadius && made.precision == wanted.precision &&
         made.alpha == wanted.alpha && (wanted.grids & ~made.grids).none() &&
         (made.occlusion || !wanted.occlusion);
}

}  // namespace bench
