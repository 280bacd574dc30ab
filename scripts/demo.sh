#!/usr/bin/env bash
# The main job on a fresh Debian 12 machine, as root: installs what the build
# needs, builds the release preset and runs lumisk demo, which writes a contact
# sheet of the built-in scene blurred with each footprint.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release
cmake --build --preset release

tool=build/release/tools/lumisk/lumisk
if [ ! -x "$tool" ]; then
  echo "demo.sh: $tool was not built; the configure step says why" >&2
  exit 1
fi
"$tool" demo lumisk-demo.png --stats
echo "contact sheet: $(pwd)/lumisk-demo.png"
