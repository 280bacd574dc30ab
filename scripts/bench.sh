#!/usr/bin/env bash
# Builds the release preset and runs the benchmark suite on the Vulkan layer.
# Arguments go to the suite, for instance --benchmark_filter=goal/ for the goal
# ratios alone, or --benchmark_format=json.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset release
cmake --build --preset release --target lumisk_bench
build/release/bench/lumisk_bench "$@"
