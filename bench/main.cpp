// lumisk_bench: Google Benchmark's command line (--benchmark_filter and the
// rest) over the frames, passes, probe and goal ratios on the Vulkan layer.
#include <benchmark/benchmark.h>

#include "benchmarks.h"

int main(int argc, char** argv) {
  bench::RegisterFrameBenchmarks();
  bench::RegisterPassBenchmarks();
  bench::RegisterGoalBenchmarks();
  bench::RegisterCpuBenchmarks();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
