// The built-in scene of lumisk demo, ray-cast on the CPU: a finely textured
// floor and spheres at several distances before a far wall, with small
// bright lights near and far whose blurred images show the footprint shape.
#pragma once

#include <cstdint>

#include "image.h"
#include "thin_lens.h"

namespace lumisk_tool {

struct DemoScene {
  RgbaImage colour;   // linear light; the lights are far above 1
  ScalarImage depth;  // distance along the view axis, in metres
  Lens lens;          // the camera the scene is shot with, focused in the middle distance
};

DemoScene RenderDemoScene(uint32_t width, uint32_t height);

}  // namespace lumisk_tool
