#!/usr/bin/env bash
# Compile-and-export check of the Windows DLL. mingw-w64 compiles the library
# against its own Windows headers, warnings as errors, and links lumisk.dll, the
# example renderer and a find_package consumer; then the DLL's tables must show
# that it imports nothing from Direct3D and only system DLLs, and exports exactly
# the public entry points and the descriptor's constructor.
# fxc does not run here, so this DLL carries no kernels and its
# Lumisk_Initialize fails: it is a check, never a product.
set -euo pipefail
# Output is searched from a string, never piped into `grep -q`: grep stops at
# the first match, the writer then dies of SIGPIPE, and pipefail would turn a
# found match into a failure.
cd "$(dirname "$0")/.."

preset=windows-cross-check
build=build/$preset
objdump=x86_64-w64-mingw32-objdump
cxxfilt=x86_64-w64-mingw32-c++filt

cmake --preset "$preset"
cmake --build --preset "$preset"

fail() {
  echo "windows cross-check: $*" >&2
  exit 1
}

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
[ -f "$dll" ] || fail "no $dll"
[ -f "$build/src/lumisk.dll.a" ] || fail "no import library beside $dll"
[ -f "$example" ] || fail "no $example"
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

expected_exports=$(sort -u <<'END'
ORBIQ::LUMISK_DESC::LUMISK_DESC()
ORBIQ::Lumisk_CreateCpuEngine(unsigned int, ORBIQ::LUMISK_CPU_ENGINE**)
ORBIQ::Lumisk_GetFootprintName(ORBIQ::LUMISK_FOOTPRINT, char const**)
ORBIQ::Lumisk_GetVersion(unsigned int*, unsigned int*, unsigned int*)
ORBIQ::Lumisk_Initialize(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_Resize(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_Render(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_RenderBox(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_RenderCpu(ORBIQ::LUMISK_CPU_ENGINE*, ORBIQ::LUMISK_CPU_FRAME const&, ORBIQ::LUMISK_OPTIONS const&)
ORBIQ::Lumisk_RenderQuarterRes(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_Release(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_ReleaseCpuEngine(ORBIQ::LUMISK_CPU_ENGINE*)
ORBIQ::Lumisk_ResizeWithOptions(ORBIQ::LUMISK_DESC const&, ORBIQ::LUMISK_OPTIONS const&)
ORBIQ::Lumisk_RenderWithOptions(ORBIQ::LUMISK_DESC const&, ORBIQ::LUMISK_OPTIONS const&)
END
)
if [ "$dll_exports" != "$expected_exports" ]; then
  diff <(echo "$expected_exports") <(echo "$dll_exports") >&2 || true
  fail "lumisk.dll's exports differ from the public entry points (< expected, > found)"
fi

# The installed package, and a program built against it alone.
prefix=$build/package-check/prefix
rm -rf "$build/package-check"
cmake --install "$build" --prefix "$prefix"
for file in bin/lumisk.dll lib/lumisk.dll.a include/lumisk.h lib/cmake/lumisk/lumiskConfig.cmake \
  lib/cmake/lumisk/lumiskConfigVersion.cmake lib/cmake/lumisk/lumiskTargets.cmake; do
  [ -f "$prefix/$file" ] || fail "the install has no $file"
done
cmake -S examples/find_package -B "$build/package-check/consumer" -G Ninja \
  -D CMAKE_TOOLCHAIN_FILE="$PWD/cmake/toolchains/mingw-w64-x86_64.cmake" \
  -D CMAKE_BUILD_TYPE=Release -D lumisk_DIR="$PWD/$prefix/lib/cmake/lumisk"
cmake --build "$build/package-check/consumer"
grep -qix "lumisk.dll" <<<"$(imports "$build/package-check/consumer/lumisk_consumer.exe")" ||
  fail "the find_package consumer does not import lumisk.dll"

echo "windows cross-check: passed"
