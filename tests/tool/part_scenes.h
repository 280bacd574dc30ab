// Scenes for the tests of frames blurred in parts, tiles and bands, against
// the whole frame.
#pragma once

#include <cstdint>

#include "effect.h"
#include "image.h"
#include "lumisk.h"

namespace tool_test {

struct PartScene {
  lumisk_tool::RgbaImage colour;
  lumisk_tool::ScalarImage coc;
};

// Colours that differ per pixel, bright spots, radii with fractions up to
// maxRadius and past it (clamped), patches above 2 for the block footprint
// to merge, and bands in front of the focus plane (negative) for near and
// far fields; with alpha, premultiplied alpha that varies too.
PartScene MakeScene(uint32_t width, uint32_t height, uint32_t maxRadius, bool alpha = false);

// Lights behind a thin near bar whose coc, -200, lies far past the radius, as
// a depth-derived coc does: 60 x 400 at maxRadius 20.
PartScene NearBarScene();
inline constexpr uint32_t kNearBarRadius = 20;

// One field, near and far fields, and near and far fields with occlusion.
struct Fields {
  ORBIQ::LUMISK_FIELDS fields;
  ORBIQ::LUMISK_OCCLUSION occlusion;
  const char* name;
};

inline constexpr Fields kEveryFields[] = {
    {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_OCCLUSION_OFF, "one field"},
    {ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_OFF, "near and far"},
    {ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON, "occluded"},
};

// A polygon's frames take a rotated heptagon, none of whose edges is upright
// or flat: its lines step at rows a part's own row would not place them at.
inline const lumisk_tool::Aperture kHeptagon{7, 20.0f};

}  // namespace tool_test
