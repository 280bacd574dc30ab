// One sweep of the occlusion scans along a line of pixels: it carries the
// distance to, and the signed coc of, the last near pixel and the last focus
// pixel it passed, and writes each pixel's cut on the side it comes from.
#ifndef LUMISK_SCAN_HLSLI
#define LUMISK_SCAN_HLSLI

#include "occlusion.hlsli"

// A pixel that is not near and has a radius of at least 1 is cut at
// t r / (r + |coc|) by the last near pixel t behind it; a far one also at
// t r / (r - coc) by the last focus pixel. Near pixels are never cut. A
// blocker's coc is clamped to the radius as every pixel's own is, so that a
// blocker reaches no further than 2 MaxRadius() + 2 pixels (tiles of a frame
// rely on it), and a far pixel no wider than a focus blocker in front of it
// is not cut by it: the cut would turn negative.
float CutOf(float coc, bool haveNear, int nearAt, float nearCoc, bool haveFocus, int focusAt,
            float focusCoc, int at) {
  float r = ClampedFractionalRadius(coc);
  if (IsNearCoc(coc) || r < 1.0f) return kUncut;
  float cut = kUncut;
  if (haveNear) cut = float(at - nearAt) * r / (r + ClampedFractionalRadius(nearCoc));
  float focus = min(focusCoc, float(MaxRadius()));
  if (!IsFocusCoc(coc) && haveFocus && r > focus)
    cut = min(cut, float(at - focusAt) * r / (r - focus));
  return cut;
}

// Defines `void name(int2 first, int2 step, int count)`, which sweeps count
// pixels from first by step and writes their cuts into component c.
#define LUMISK_DEFINE_SWEEP(name, c)                                                      \
  void name(int2 first, int2 step, int count) {                                          \
    bool haveNear = false, haveFocus = false;                                            \
    int nearAt = 0, focusAt = 0;                                                          \
    float nearCoc = 0.0f, focusCoc = 0.0f;                                                \
    for (int at = 0; at < count; ++at) {                                                  \
      int2 pixel = first + at * step;                                                     \
      float coc = AdjustedCoc(pixel);                                                     \
      occlusion[PixelIndex(pixel)].c =                                                    \
          CutOf(coc, haveNear, nearAt, nearCoc, haveFocus, focusAt, focusCoc, at);        \
      if (IsNearCoc(coc)) {                                                               \
        haveNear = true;                                                                  \
        nearAt = at;                                                                      \
        nearCoc = coc;                                                                    \
      } else if (IsFocusCoc(coc)) {                                                       \
        haveFocus = true;                                                                 \
        focusAt = at;                                                                     \
        focusCoc = coc;                                                                   \
      }                                                                                   \
    }                                                                                     \
  }

#endif
