// What Lumisk_Resize accepts: the largest image side and the largest radius
// the grids are padded for.
#pragma once

#include <stdint.h>

namespace ORBIQ {

inline constexpr uint32_t kMaxSourceSize = 16384;
inline constexpr uint32_t kMaxRadius = 64;

}  // namespace ORBIQ
