#!/usr/bin/env bash
# Builds the libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in its own build folder, then fuzzes the library
# on the Vulkan layer, with the validation layer watching, for a bounded time
# (FUZZ_SECONDS, default 60) from the seed corpus in fuzz/corpus. New inputs
# go to a scratch corpus in the build folder, so the repository's stays as it
# is. Any crash, sanitizer report or failed check stops the run with an error.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/fuzz
seconds=${FUZZ_SECONDS:-60}
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMISK_BUILD_TESTS=OFF -DLUMISK_BUILD_FUZZERS=ON \
  "-DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
cmake --build "$build" --target lumisk_fuzzer

scratch=$build/corpus
mkdir -p "$scratch"
export LUMISK_VK_VALIDATION=1
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp
# Lavapipe under AddressSanitizer comes close to the default limit of 2 GB.
"$build/fuzz/lumisk_fuzzer" -max_total_time="$seconds" -max_len=2048 -timeout=60 \
  -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$build/" "$scratch" fuzz/corpus
