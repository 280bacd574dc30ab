#!/usr/bin/env bash
# Check of the Windows DLL, built with mingw-w64 and run under Wine.
#
# mingw-w64 compiles the library against its own Windows headers, warnings as
# errors, and links lumisk.dll, the example renderer, a find_package consumer
# and the Wine check program; the DLL's tables must show that it imports
# nothing from Direct3D and only system DLLs, and exports exactly the public
# entry points and the descriptor's constructor.
#
# Then lumisk.dll runs in a Windows process under Wine (tests/windows/wine),
# once on wined3d's OpenGL renderer and once on its Vulkan renderer, on a
# virtual display (Xvfb): every entry point as a renderer calls it, the debug
# name of every object the library creates, each frame's clears and dispatches
# against the frame's plan, and the CPU engine's frames bit for bit (linear;
# gamma within 1e-6 relative), all held to what this machine's release build
# of the same sources does (tests/windows/expectations).
#
# Without fxc, the DLL carries stand-in kernels (cmake/Hlsl.cmake,
# LUMISK_STAND_IN_KERNELS): empty cs_5_0 containers, so its frames compute
# nothing. It is a check, never a product; the kernels' DXBC and their output
# on a Windows GPU are checked only where fxc and Windows run.
set -euo pipefail
# Output is searched from a string, never piped into `grep -q`: grep stops at
# the first match, the writer then dies of SIGPIPE, and pipefail would turn a
# found match into a failure.
cd "$(dirname "$0")/.."

scripts/install-deps.sh

preset=windows-cross-check
build=build/$preset
objdump=x86_64-w64-mingw32-objdump
cxxfilt=x86_64-w64-mingw32-c++filt

fail() {
  echo "windows cross-check: $*" >&2
  exit 1
}

# ---- The DLL: built, imports and exports -----------------------------------

kernel_args=()
if fxc=$(command -v fxc); then
  echo "windows cross-check: lumisk.dll carries the kernels $fxc compiles"
  kernel_args=(-D LUMISK_STAND_IN_KERNELS=OFF -D "LUMISK_FXC=$fxc")
else
  echo "windows cross-check: no fxc here, so lumisk.dll carries stand-in kernels (empty cs_5_0" \
    "containers): this build is a check, never a product"
fi
cmake --preset "$preset" "${kernel_args[@]}"
cmake --build --preset "$preset"

# The DLL names in a PE file's import table, one a line.
imports() {
  "$objdump" -p "$1" | sed -n 's/^\tDLL Name: //p' | sort -f
}

# The demangled names in a PE file's export table, one a line, without repeats:
# g++ emits a constructor twice (complete and base object), under one name.
exports() {
  "$objdump" -p "$1" |
    awk '/^\[Ordinal\/Name Pointer\] Table/ { on = 1; next }
         on && /^$/ { on = 0 }
         on { print $NF }' |
    "$cxxfilt" | sort -u
}

dll=$build/src/lumisk.dll
example=$build/examples/lumisk_example.exe
wine_check=$build/tests/windows/wine/lumisk_wine_check.exe
[ -f "$dll" ] || fail "no $dll"
[ -f "$build/src/lumisk.dll.a" ] || fail "no import library beside $dll"
[ -f "$example" ] || fail "no $example"
[ -f "$wine_check" ] || fail "no $wine_check"
grep -q "file format pei-x86-64" <<<"$("$objdump" -f "$dll")" || fail "$dll is not a 64-bit Windows DLL"

# The example links d3d11 on purpose: a reader that misses it there would pass
# any DLL.
grep -qix "d3d11.dll" <<<"$(imports "$example")" || fail "no d3d11.dll among the example's imports"

dll_imports=$(imports "$dll")
dll_exports=$(exports "$dll")
printf 'lumisk.dll imports:\n%s\nlumisk.dll exports:\n%s\n' "$dll_imports" "$dll_exports"

if grep -Ei '^(d3d|dxgi)' <<<"$dll_imports"; then
  fail "lumisk.dll imports Direct3D"
fi
if grep -Eiv '^(kernel32|msvcrt|ucrtbase|api-ms-win-crt-.*)\.dll$' <<<"$dll_imports"; then
  fail "lumisk.dll imports DLLs that are not part of Windows"
fi

# Our DllMain, not the runtime's default one, is the entry point the loader calls.
grep -qw "DisableThreadLibraryCalls" <<<"$("$objdump" -p "$dll")" ||
  fail "lumisk.dll does not call DisableThreadLibraryCalls: its DllMain is missing"

# The public entry points, as the Linux library's export check reads them.
expected_exports=$(sort -u include/exports.txt)
if [ "$dll_exports" != "$expected_exports" ]; then
  diff <(echo "$expected_exports") <(echo "$dll_exports") >&2 || true
  fail "lumisk.dll's exports differ from the public entry points (< expected, > found)"
fi

# The installed package, and a program built against it alone.
prefix=$build/package-check/prefix
rm -rf "$build/package-check"
cmake --install "$build" --prefix "$prefix"
for file in bin/lumisk.dll lib/lumisk.dll.a include/lumisk.h include/lumisk_cpu.h \
  lib/cmake/lumisk/lumiskConfig.cmake \
  lib/cmake/lumisk/lumiskConfigVersion.cmake lib/cmake/lumisk/lumiskTargets.cmake; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done
cmake -S examples/find_package -B "$build/package-check/consumer" -G Ninja \
  -D CMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -D CMAKE_BUILD_TYPE=Release -D lumisk_DIR="$PWD/$prefix/lib/cmake/lumisk"
cmake --build "$build/package-check/consumer"
grep -qix "lumisk.dll" <<<"$(imports "$build/package-check/consumer/lumisk_consumer.exe")" ||
  fail "the find_package consumer does not import lumisk.dll"

# ---- What lumisk.dll must do: this machine's release build -----------------

wine_dir=$PWD/$build/wine
# A prefix left by an earlier run goes with its wineserver.
if [ -d "$wine_dir/prefix" ]; then WINEPREFIX=$wine_dir/prefix wineserver -k 2>/dev/null || true; fi
rm -rf "$wine_dir"
mkdir -p "$wine_dir/expected"
cmake --preset release
cmake --build --preset release --target lumisk_wine_expectations
build/release/tests/windows/expectations/lumisk_wine_expectations "$wine_dir/expected"

# ---- lumisk.dll under Wine --------------------------------------------------

# A display of its own (Xvfb picks a free number and writes it to fd 3), and a
# fresh prefix whose first command already sees it: a prefix first started
# without a display refuses Direct3D devices until its wineserver restarts.
xvfb_pid=""
export WINEPREFIX=$wine_dir/prefix WINEARCH=win64 WINEDEBUG=-all
# No Mono or Gecko to install at the first start, and no debugger to wait on
# when a program crashes.
export WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
stop_display() {
  if [ -d "$WINEPREFIX" ]; then wineserver -k 2>/dev/null || true; fi
  if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
}
trap stop_display EXIT

Xvfb -displayfd 3 -nolisten tcp -screen 0 640x480x24 3>"$wine_dir/display" 2>"$wine_dir/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$wine_dir/display" ] && break
  kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$wine_dir/xvfb.log")"
  sleep 0.1
done
[ -s "$wine_dir/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(cat "$wine_dir/display")"

wine wineboot --init
wineserver -w

wine_check_exe=$PWD/$wine_check
declare -A renderer_line summary_line
for renderer in opengl vulkan; do
  # wined3d reads its renderer from the registry when a process loads it.
  registry_value=gl
  [ "$renderer" = vulkan ] && registry_value=vulkan
  wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d "$registry_value" /f >/dev/null
  log=$wine_dir/$renderer.log
  status=0
  (cd "$wine_dir" && timeout 600 wine "$wine_check_exe" --renderer "$renderer" \
    --expected expected) >"$log" 2>&1 || status=$?
  echo "== lumisk.dll under Wine, $renderer"
  cat "$log"
  [ "$status" -eq 0 ] || fail "lumisk.dll under Wine on the $renderer renderer failed (status $status)"
  renderer_line[$renderer]=$(sed -n 's/^renderer: //p' "$log")
  summary_line[$renderer]=$(sed -n 's/^summary: //p' "$log")
  [ -n "${summary_line[$renderer]}" ] || fail "the $renderer run printed no summary"
done

echo "windows cross-check: passed"
if [ "${summary_line[opengl]}" = "${summary_line[vulkan]}" ]; then
  echo "lumisk.dll under Wine: on wined3d's ${renderer_line[opengl]} and ${renderer_line[vulkan]}" \
    "renderers, each: ${summary_line[opengl]}"
else
  echo "lumisk.dll under Wine: on wined3d's ${renderer_line[opengl]} renderer:" \
    "${summary_line[opengl]}; on its ${renderer_line[vulkan]} renderer: ${summary_line[vulkan]}"
fi
