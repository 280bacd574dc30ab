/*
 * Builds CLI11 validators whose lambdas return an empty string to accept a text and a message to
 * refuse it, leaving the text itself unchanged. The two floating-point checks share NumberOf,
 * while whole numbers go through std::stoll. Limits are captured by value, because the validators
 * outlive the call that makes them.
 */
#include "number_checks.h"

#include <cmath>
#include <optional>
#include <string>

namespace lumisk_tool {
namespace {

// The number the whole text reads as (std::stod, infinities included), else nothing.
std::optional<double> NumberOf(const std::string& text) {
  size_t used = 0;
  double value = 0.0;
  try {
    value = std::stod(text, &used);
  } catch (const std::exception&) {
    return std::nullopt;
  }
  // Refuses trailing characters: "3.5mm" stops after 3 of its 5.
  if (used != text.size()) return std::nullopt;
  return value;
}

}  // namespace

CLI::Validator WholeNumberIn(long long lowest, long long highest) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        size_t used = 0;
        long long value = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
          // Makes the length test below fail for non-empty text; empty text, whose length 0 would
          // match, has its own test.
          used = 0;
        }
        if (!text.empty() && used == text.size() && value >= lowest && value <= highest) return "";
        return text + " is not a whole number from " + std::to_string(lowest) + " to " +
               std::to_string(highest);
      },
      "");
}

CLI::Validator NumberAboveZero(bool infinityAllowed) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        const std::optional<double> value = NumberOf(text);
        const bool finiteEnough = value && (std::isfinite(*value) || infinityAllowed);
        // A NaN fails the comparison with 0, so it is refused even where infinity is allowed.
        if (value && *value > 0.0 && finiteEnough) return "";
        return text +
               (infinityAllowed ? " is not a number above 0" : " is not a finite number above 0");
      },
      "");
}

CLI::Validator FiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        const std::optional<double> value = NumberOf(text);
        if (value && std::isfinite(*value)) return "";
        return text + " is not a finite number";
      },
      "");
}

}  // namespace lumisk_tool
