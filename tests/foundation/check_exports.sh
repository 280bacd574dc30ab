#!/bin/sh
# Usage: check_exports.sh NM LIBRARY
# Passes when the shared library defines exactly the public entry points and
# the descriptor's constructor among its dynamic symbols, nothing else.
set -eu
nm_tool=$1
library=$2

expected='ORBIQ::LUMISK_DESC::LUMISK_DESC()
ORBIQ::Lumisk_CreateCpuEngine(unsigned int, ORBIQ::LUMISK_CPU_ENGINE**)
ORBIQ::Lumisk_GetFootprintName(ORBIQ::LUMISK_FOOTPRINT, char const**)
ORBIQ::Lumisk_GetVersion(unsigned int*, unsigned int*, unsigned int*)
ORBIQ::Lumisk_Initialize(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_Release(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_ReleaseCpuEngine(ORBIQ::LUMISK_CPU_ENGINE*)
ORBIQ::Lumisk_Render(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_RenderBox(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_RenderCpu(ORBIQ::LUMISK_CPU_ENGINE*, ORBIQ::LUMISK_CPU_FRAME const&, ORBIQ::LUMISK_OPTIONS const&)
ORBIQ::Lumisk_RenderQuarterRes(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_RenderWithOptions(ORBIQ::LUMISK_DESC const&, ORBIQ::LUMISK_OPTIONS const&)
ORBIQ::Lumisk_Resize(ORBIQ::LUMISK_DESC const&)
ORBIQ::Lumisk_ResizeWithOptions(ORBIQ::LUMISK_DESC const&, ORBIQ::LUMISK_OPTIONS const&)'

# The complete and base object constructors demangle to the same name.
actual=$("$nm_tool" -D --defined-only --demangle "$library" | cut -d' ' -f3- | LC_ALL=C sort -u)
expected=$(printf '%s\n' "$expected" | LC_ALL=C sort -u)

if [ "$actual" != "$expected" ]; then
  echo "exported symbols of $library differ from the public interface:"
  printf '%s\n' "$expected" >"${TMPDIR:-/tmp}/lumisk_expected_exports.$$"
  printf '%s\n' "$actual" | diff -u "${TMPDIR:-/tmp}/lumisk_expected_exports.$$" - || true
  rm -f "${TMPDIR:-/tmp}/lumisk_expected_exports.$$"
  exit 1
fi
