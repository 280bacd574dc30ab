#!/usr/bin/env bash
# The soak run, kept out of the default tests because it takes minutes: a
# release build of the soak program in its own build folder, then 10,000
# frames on the Vulkan layer with the validation layer watching. Prints the
# figures; fails if memory grows, an object is left or a frame changes.
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/soak
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" --target lumisk_soak
LUMISK_VK_VALIDATION=1 "$build/tests/reliability/lumisk_soak"
