/*
 * Fills a colour and a coc image of equal size from integer arithmetic on each pixel's
 * coordinates, with no random source, so equal arguments give equal scenes on every call.
 */
#include "part_scenes.h"

namespace tool_test {

PartScene MakeScene(uint32_t width, uint32_t height, uint32_t maxRadius, bool alpha) {
  PartScene scene{lumisk_tool::RgbaImage(width, height), lumisk_tool::ScalarImage(width, height)};
  scene.colour.storage.alpha = alpha;
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const uint32_t i = y * width + x;
      const float a = alpha ? float((x * 3 + y) % 5) / 4.0f : 1.0f;
      const float bright = (x % 11 == 4 && y % 7 == 2) ? 12.0f : 1.0f;
      // Alpha multiplies the colour, so a pixel whose alpha is 0 holds no colour, even at a bright
      // spot.
      scene.colour.At(x, y) = {bright * a * float(i * 7 % 13) / 4.0f, a * float(i * 5 % 11) / 10.0f,
                               a * float((x + 2 * y) % 9) / 8.0f, a};
      const bool patch = (x / 6 + y / 5) % 3 == 0;
      // Outside patches the remainder, 0 to 22, scales to 0 to maxRadius + 2: at maxRadius 6, 11
      // gives 4 and 22 gives 8. Patches hold 2.5 to 6.5 whatever maxRadius is.
      const float radius = patch ? 2.5f + float((x * y) % 5)
                                 : float((x * 3 + y * 7) % 23) * float(maxRadius + 2) / 22.0f;
      scene.coc.At(x, y) = (x + y) % 17 < 6 ? -radius : radius;
    }
  return scene;
}

PartScene NearBarScene() {
  const uint32_t width = 60, height = 400;
  PartScene scene{lumisk_tool::RgbaImage(width, height), lumisk_tool::ScalarImage(width, height)};
  for (uint32_t y = 0; y < height; ++y)
    for (uint32_t x = 0; x < width; ++x) {
      const bool bar = y >= 60 && y < 64, light = (x % 7 == 3) && (y % 9 == 4);
      scene.colour.At(x, y) = light ? lumisk_tool::Rgba{9.0f, 6.0f, 3.0f, 1.0f}
                                    : lumisk_tool::Rgba{0.2f, 0.25f, 0.3f, 1.0f};
      // Behind the bar radii run from 14 to 18, below kNearBarRadius, so only the bar's exceed it.
      scene.coc.At(x, y) = bar ? -200.0f : 14.0f + float((x + y) % 5);
    }
  return scene;
}

}  // namespace tool_test
