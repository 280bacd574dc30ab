// The benchmark families; main registers them all.
#pragma once

namespace bench {

void RegisterFrameBenchmarks();  // variants by radius, the realistic map, sizes, the probe
void RegisterPassBenchmarks();   // each pass of the tent frame alone
void RegisterGoalBenchmarks();   // the goal ratios, each side measured in alternation

}  // namespace bench
