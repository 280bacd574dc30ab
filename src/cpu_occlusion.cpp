#include "cpu_occlusion.h"

#include <algorithm>
#include <cmath>

#include "cpu_arithmetic.h"

namespace ORBIQ::cpu {
namespace {

// The blockers a sweep has passed: the last near and the last focus pixel.
struct Blockers {
  bool haveNear = false, haveFocus = false;
  int nearAt = 0, focusAt = 0;
  float nearCoc = 0.0f, focusCoc = 0.0f;

  // CutOf of kernels/scan.hlsli for the pixel `at` along the sweep, rounded
  // as the spreads round it.
  uint8_t CutOf(float coc, int at, int maxRadius) const {
    const float r = ClampedFractionalRadius(coc, maxRadius);
    if (IsNearCoc(coc) || r < 1.0f) return kUncut;
    constexpr float kNone = 65536.0f;
    float cut = kNone;
    if (haveNear)
      cut = static_cast<float>(at - nearAt) * r / (r + ClampedFractionalRadius(nearCoc, maxRadius));
    const float focus = std::min(focusCoc, static_cast<float>(maxRadius));
    if (!IsFocusCoc(coc) && haveFocus && r > focus)
      cut = std::min(cut, static_cast<float>(at - focusAt) * r / (r - focus));
    return static_cast<uint8_t>(std::min(RoundToNearestEven(cut), float(kUncut)));
  }

  void Pass(float coc, int at) {
    if (IsNearCoc(coc)) {
      haveNear = true;
      nearAt = at;
      nearCoc = coc;
    } else if (IsFocusCoc(coc)) {
      haveFocus = true;
      focusAt = at;
      focusCoc = coc;
    }
  }
};

// Sweeps count pixels from index first by step and writes their cuts into byte `side`.
void Sweep(const float* coc, int maxRadius, size_t first, ptrdiff_t step, int count, int side,
           uint8_t* cuts) {
  Blockers blockers;
  for (int at = 0; at < count; ++at) {
    const size_t pixel = first + size_t(ptrdiff_t(at) * step);
    cuts[pixel * 4 + size_t(side)] = blockers.CutOf(coc[pixel], at, maxRadius);
    blockers.Pass(coc[pixel], at);
  }
}

enum Side { kRight, kLeft, kDown, kUp };

}  // namespace

void AdjustCocs(const Image& image, int first, int last, float* coc) {
  for (int y = first; y < last; ++y)
    for (int x = 0; x < image.width; ++x) {
      float own = image.Coc(x, y);
      const float* rgb = image.Color(x, y);
      // fmax as the device's max: a NaN gives way to the other operand.
      if (std::fmax(std::fmax(rgb[0], rgb[1]), rgb[2]) > 1.0f) {
        float nearest = own;
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int nx = x + dx, ny = y + dy;
            if (nx < 0 || ny < 0 || nx >= image.width || ny >= image.height) continue;
            const float other = image.Coc(nx, ny);
            if (other < nearest) nearest = other;
          }
        if (nearest < own - 1.0f) own = nearest;
      }
      coc[size_t(y) * image.width + x] = own;
    }
}

void ScanRows(const float* coc, int width, int maxRadius, int first, int last, uint8_t* cuts) {
  for (int y = first; y < last; ++y) {
    const size_t row = size_t(y) * width;
    Sweep(coc, maxRadius, row, 1, width, kLeft, cuts);
    Sweep(coc, maxRadius, row + size_t(width - 1), -1, width, kRight, cuts);
  }
}

void ScanColumns(const float* coc, int width, int height, int maxRadius, int first, int last,
                 uint8_t* cuts) {
  for (int x = first; x < last; ++x) {
    Sweep(coc, maxRadius, size_t(x), width, height, kUp, cuts);
    Sweep(coc, maxRadius, size_t(height - 1) * width + x, -width, height, kDown, cuts);
  }
}

}  // namespace ORBIQ::cpu
