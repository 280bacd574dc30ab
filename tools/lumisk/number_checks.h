// CLI11 checks of numbers that word their own messages; CLI11 puts the
// option's name in front of them.
#pragma once

#include <CLI/CLI.hpp>

namespace lumisk_tool {

// A whole number from lowest to highest.
CLI::Validator WholeNumberIn(long long lowest, long long highest);

// A number above 0: finite, or also infinite where infinityAllowed.
CLI::Validator NumberAboveZero(bool infinityAllowed);

// Any finite number, in degrees.
CLI::Validator FiniteNumber();

}  // namespace lumisk_tool
