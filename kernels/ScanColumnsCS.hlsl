// The occlusion scan down the columns: one thread per image column, sweeping
// it top to bottom for the up cuts and bottom to top for the down ones.
#include "scan.hlsli"

LUMISK_DEFINE_SWEEP(SweepDownCuts, z)
LUMISK_DEFINE_SWEEP(SweepUpCuts, w)

[numthreads(64, 1, 1)] void main(uint3 id : SV_DispatchThreadID) {
  int column = int(id.x);
  if (column >= sourceResolution.x) return;
  int height = sourceResolution.y;
  SweepUpCuts(int2(column, 0), int2(0, 1), height);
  SweepDownCuts(int2(column, height - 1), int2(0, -1), height);
}
