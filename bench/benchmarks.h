// The benchmark families; main registers them all.
#pragma once

namespace bench {

void RegisterFrameBenchmarks();  // variants by radius and precision, sizes, the probe
void RegisterPassBenchmarks();   // each pass of every footprint alone, at both precisions
void RegisterGoalBenchmarks();   // the goal ratios, each side measured in alternation
void RegisterCpuBenchmarks();    // the CPU engine's frames, goals and scaling

}  // namespace bench
