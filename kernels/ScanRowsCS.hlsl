// The occlusion scan along the rows: one thread per image row, sweeping it
// left to right for the left cuts and right to left for the right ones.
#include "scan.hlsli"

LUMISK_DEFINE_SWEEP(SweepRightCuts, x)
LUMISK_DEFINE_SWEEP(SweepLeftCuts, y)

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int row = int(id.x);
  if (row >= sourceResolution.y) return;
  int width = sourceResolution.x;
  SweepLeftCuts(int2(0, row), int2(1, 0), width);
  SweepRightCuts(int2(width - 1, row), int2(-1, 0), width);
}
