// Names of parameterised cases: a case's `name`, then the footprint.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <tuple>

#include "footprints.h"

namespace reliability {

// The footprint's name as a part of a test name: "Tent".
inline std::string FootprintCaseName(kit::Footprint footprint) {
  std::string name = kit::NameOf(footprint);
  name[0] = static_cast<char>(name[0] - 'a' + 'A');
  return name;
}

struct CaseAndFootprintName {
  template <typename Case>
  std::string operator()(
      const ::testing::TestParamInfo<std::tuple<Case, kit::Footprint>>& instance) const {
    return std::string(std::get<0>(instance.param).name) +
           FootprintCaseName(std::get<1>(instance.param));
  }
};

struct FootprintOnlyName {
  std::string operator()(const ::testing::TestParamInfo<kit::Footprint>& instance) const {
    return FootprintCaseName(instance.param);
  }
};

// In the unnamed namespace the cases of every including file live in, so that
// gtest finds it by argument lookup and prints a case by its name.
namespace {

template <typename Case>
requires requires(const Case& c) {
  { c.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace
}  // namespace reliability
