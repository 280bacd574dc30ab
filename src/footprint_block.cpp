#include "footprint_block.h"

#include <algorithm>
#include <cmath>

#include "cpu_spread.h"

namespace ORBIQ {

namespace {

// kernels/SpreadTentBlockCS.hlsl: the four pixels in the order of a gather at
// the corner they share (lower left, lower right, upper right, upper left),
// the last column and row repeated where the image is odd-sized.
template <typename Cell>
void SpreadBlock(const cpu::Image& image, int x, int y, cpu::Sink<Cell>& sink) {
  constexpr int kOffsets[4][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
  float coc[4];
  const float* rgba[4];
  for (int i = 0; i < 4; ++i) {
    const int px = std::min(x + kOffsets[i][0], image.width - 1);
    const int py = std::min(y + kOffsets[i][1], image.height - 1);
    coc[i] = image.SpreadCoc(px, py);
    rgba[i] = image.Color(px, py);
  }
  float count = 0.0f;
  bool anyNear = false;
  for (int i = 0; i < 4; ++i) {
    count += std::fabs(coc[i]) > 2.0f ? 1.0f : 0.0f;
    anyNear = anyNear || sink.IsNear(coc[i]);
  }
  const bool merged = count >= 3.9f && sink.maxRadius() >= 1 && !anyNear;
  // fmax as the device's max: a NaN gives way to the other operand.
  const float largest = std::fmax(std::fmax(std::fabs(coc[0]), std::fabs(coc[1])),
                                  std::fmax(std::fabs(coc[2]), std::fabs(coc[3])));
  // The kernel's mean of the alpha it gathers, of none without alpha.
  float mean[4] = {};
  for (int k = 0; k < (Cell::kAlpha ? 4 : 3); ++k)
    mean[k] = (((rgba[0][k] + rgba[1][k]) + rgba[2][k]) + rgba[3][k]) / count;

  for (int i = merged ? 3 : 0; i < 4; ++i) {
    const int px = x + kOffsets[i][0], py = y + kOffsets[i][1];
    // Each image pixel is spread once: the copies read beyond an odd-sized
    // image are not.
    if (px >= image.width || py >= image.height) continue;
    const float* color = merged ? mean : rgba[i];
    const bool near = sink.IsNear(coc[i]);
    cpu::SpreadTent(sink, px, py, cpu::ClampedRadius(merged ? largest : coc[i], sink.maxRadius()),
                    color, near);
    cpu::SpreadFill(sink, px, py, color, near);
  }
}

}  // namespace

template <typename Cell>
void SpreadBlocks(cpu::Image image, const cpu::Units& units, cpu::Sink<Cell> sink) {
  cpu::ForEachUnit(units, 2, [&](int x, int y) { SpreadBlock(image, x, y, sink); });
}
#define LUMISK_INSTANTIATE(Cell) \
  template void SpreadBlocks(cpu::Image, const cpu::Units&, cpu::Sink<Cell>);
LUMISK_FOR_EACH_CELLS(LUMISK_INSTANTIATE)
#undef LUMISK_INSTANTIATE

}  // namespace ORBIQ
