#!/usr/bin/env bash
# Whole-process comparison of `lumisk blur` with GEGL's gegl:lens-blur on the
# same 1920 x 1080 EXR frame and the same radii: a ramp from 0 at the left
# edge to 64 pixels at the right, which lumisk takes as its circle of
# confusion and GEGL as its mask (radius 64, mask 0..1). Each run is a whole
# process, start-up and file I/O included; runs of the two alternate and the
# best of each is kept. Then a 24-frame sequence: lumisk's --frames where it
# has it, and 24 separate processes of each. CPU time (user and system) and
# peak memory from /usr/bin/time.
#   scripts/bench-vs-gegl.sh [--runs N] [--frames N] [--build DIR]
# Installs GEGL (Debian's gegl package) when it is missing and builds the
# release preset when the tool is not built.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build/release"
runs=5
frames=24
while [ $# -gt 0 ]; do
  case "$1" in
    --runs) runs=$2; shift 2 ;;
    --frames) frames=$2; shift 2 ;;
    --build) build=$2; shift 2 ;;
    *) echo "usage: $0 [--runs N] [--frames N] [--build DIR]" >&2; exit 2 ;;
  esac
done

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
need=()
command -v gegl >/dev/null || need+=(gegl)
command -v /usr/bin/time >/dev/null || need+=(time)
pkg-config --exists OpenEXR || need+=(libopenexr-dev)
if [ ${#need[@]} -gt 0 ]; then
  $sudo apt-get update
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y --no-install-recommends "${need[@]}"
fi

lumisk="$build/tools/lumisk/lumisk"
if [ ! -x "$lumisk" ]; then
  cmake --preset release -S "$root" >/dev/null
  cmake --build --preset release --target lumisk_tool
  build="$root/build/release"
  lumisk="$build/tools/lumisk/lumisk"
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
c++ -O2 -std=c++17 "$root/scripts/bench_frames.cpp" -o "$work/bench_frames" \
  $(pkg-config --cflags --libs OpenEXR)
"$work/bench_frames" "$work" 1920 1080 64

# run NAME COMMAND...: runs once, appends "seconds peak-KiB cpu-seconds" to $work/NAME.
run() {
  local name=$1
  shift
  local start=$EPOCHREALTIME
  /usr/bin/time -f '%M %U %S' -o "$work/memory" "$@" >/dev/null 2>"$work/stderr" || {
    echo "$name failed:" >&2
    cat "$work/stderr" >&2
    exit 1
  }
  local end=$EPOCHREALTIME
  local usage
  usage=$(tail -1 "$work/memory")
  echo "$(awk "BEGIN { print $end - $start }") $(echo "$usage" | awk '{ print $1, $2 + $3 }')" \
    >>"$work/$name"
}

# ratio A B: A / B.
ratio() {
  awk "BEGIN { print $1 / $2 }"
}

# best NAME: the fastest run's seconds; cpu NAME: the least CPU seconds of a
# run; peak NAME: the largest peak memory in MiB.
best() {
  sort -g "$work/$1" | head -1 | cut -d' ' -f1
}
cpu() {
  sort -g -k3 "$work/$1" | head -1 | cut -d' ' -f3
}
peak() {
  sort -g -k2 "$work/$1" | tail -1 | awk '{printf "%.0f", $2 / 1024}'
}

lumisk_frame=("$lumisk" blur "$work/colour.exr" --coc "$work/coc.exr" -o "$work/lumisk.exr")
gegl_frame=(gegl "$work/colour.exr" -o "$work/gegl.exr" --
  gegl:lens-blur radius=64 linear-mask=true aux=[ gegl:load path="$work/mask.exr" ])

echo "one 1920 x 1080 frame, radius 0..64, EXR in and out, best of $runs runs:"
for ((i = 0; i < runs; ++i)); do
  run lumisk "${lumisk_frame[@]}"
  run gegl "${gegl_frame[@]}"
done
report() {
  printf '  %-34s %7.3f s  cpu %7.3f s  peak %5s MiB\n' "$1" "$(best "$2")" "$(cpu "$2")" \
    "$(peak "$2")"
}
report "lumisk blur" lumisk
report "gegl gegl:lens-blur" gegl
printf '  %-34s %7.2f\n' "gegl / lumisk" "$(ratio "$(best gegl)" "$(best lumisk)")"

# A sequence: the same frame $frames times, as separate processes of each,
# and as one lumisk process where the tool takes --frames.
sequence_runs=$(((runs + 1) / 2))
loop() {
  printf 'for ((f = 1; f <= %d; ++f)); do %s >/dev/null || exit 1; done' "$frames" "$(printf '%q ' "$@")"
}
echo "a sequence of $frames frames, best of $sequence_runs runs:"
sequence=0
"$lumisk" blur --help | grep -q -- '--frames' && sequence=1
for ((i = 0; i < sequence_runs; ++i)); do
  run lumisk_processes bash -c "$(loop "${lumisk_frame[@]}")"
  run gegl_processes bash -c "$(loop "${gegl_frame[@]}")"
  [ $sequence -eq 1 ] && run lumisk_sequence "$lumisk" blur "$work/colour.exr" --coc "$work/coc.exr" \
    -o "$work/lumisk.%04d.exr" --frames "1-$frames"
done
report "lumisk blur, a process per frame" lumisk_processes
report "gegl, a process per frame" gegl_processes
printf '  %-34s %7.2f\n' "gegl / lumisk" \
  "$(ratio "$(best gegl_processes)" "$(best lumisk_processes)")"
if [ $sequence -eq 1 ]; then
  report "lumisk blur --frames 1-$frames" lumisk_sequence
  printf '  %-34s %7.2f\n' "gegl processes / lumisk --frames" \
    "$(ratio "$(best gegl_processes)" "$(best lumisk_sequence)")"
  printf '  %-34s %7.3f s\n' "lumisk --frames, per frame" "$(ratio "$(best lumisk_sequence)" "$frames")"
else
  echo "  (this lumisk has no --frames: no single-process sequence)"
fi
