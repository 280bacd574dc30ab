#!/usr/bin/env bash
# Sets up a fresh Debian 12 machine and runs every test: a release build, then
# a build under AddressSanitizer and UndefinedBehaviorSanitizer, a bounded
# fuzzing run, then the check of the Windows DLL: its exports and imports, and
# the DLL under Wine (scripts/windows-cross-check.sh).
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

for preset in release sanitize; do
  echo "== $preset"
  cmake --preset "$preset"
  cmake --build --preset "$preset"
  ctest --preset "$preset" --parallel "$(nproc)"
done

echo "== fuzz"
scripts/fuzz.sh

echo "== windows-cross-check"
scripts/windows-cross-check.sh
