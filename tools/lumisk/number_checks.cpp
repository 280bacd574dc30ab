#include "number_checks.h"

#include <cmath>
#include <limits>
#include <string>

namespace lumisk_tool {

CLI::Validator WholeNumberIn(long long lowest, long long highest) {
  return CLI::Validator(
      [=](std::string& text) -> std::string {
        size_t used = 0;
        long long value = 0;
        try {
          value = std::stoll(text, &used);
        } catch (const std::exception&) {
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
        size_t used = 0;
        double value = std::numeric_limits<double>::quiet_NaN();
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        const bool finiteEnough = std::isfinite(value) || (infinityAllowed && value > 0.0);
        if (used == text.size() && value > 0.0 && finiteEnough) return "";
        return text +
               (infinityAllowed ? " is not a number above 0" : " is not a finite number above 0");
      },
      "");
}

CLI::Validator FiniteNumber() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        size_t used = 0;
        double value = std::numeric_limits<double>::quiet_NaN();
        try {
          value = std::stod(text, &used);
        } catch (const std::exception&) {
          used = 0;
        }
        if (!text.empty() && used == text.size() && std::isfinite(value)) return "";
        return text + " is not a finite number";
      },
      "");
}

}  // namespace lumisk_tool
