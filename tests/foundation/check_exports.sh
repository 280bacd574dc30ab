#!/bin/sh
# Usage: check_exports.sh NM LIBRARY EXPORTS
# Passes when the shared library defines exactly the public entry points and
# the descriptor's constructor among its dynamic symbols, nothing else: the
# demangled names EXPORTS lists, one a line (include/exports.txt).
set -eu
nm_tool=$1
library=$2
exports=$3

expected=$(cat "$exports")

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
