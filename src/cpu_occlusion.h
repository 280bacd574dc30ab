// Occlusion at depth edges on the CPU, as AdjustCocCS, ScanRowsCS and
// ScanColumnsCS compute it: each pixel's signed coc with a light's edge given
// the light's, then the cuts of its far footprint on each side, found by
// sweeps along its row and down its column.
#pragma once

#include <stdint.h>

#include "cpu_sink.h"

namespace ORBIQ::cpu {

// A cut no footprint reaches: the spreads clamp each extent to the cut.
inline constexpr uint8_t kUncut = 255;

// The adjusted coc of the image's rows [first, last), row-major into coc.
void AdjustCocs(const Image& image, int first, int last, float* coc);

// The left and right cuts of the pixels of rows [first, last), and the up and
// down ones of columns [first, last), from the adjusted cocs: four bytes a
// pixel, right, left, down, up, each the rounded cut or kUncut.
void ScanRows(const float* coc, int width, int maxRadius, int first, int last, uint8_t* cuts);
void ScanColumns(const float* coc, int width, int height, int maxRadius, int first, int last,
                 uint8_t* cuts);

}  // namespace ORBIQ::cpu
