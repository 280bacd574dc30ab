// Cases of parameterised tests carry a `name`: it names the instances and is
// what gtest prints for the parameter, instead of the case's raw bytes.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>

namespace lumisk_test {

struct CaseName {
  template <typename Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
    return instance.param.name;
  }
};

// Declared in the unnamed namespace of every test file that includes this, the
// namespace its cases live in, so that gtest finds it by argument lookup.
namespace {

template <typename Case>
requires requires(const Case& c) {
  { c.name } -> std::convertible_to<const char*>;
}
void PrintTo(const Case& c, std::ostream* out) {
  *out << c.name;
}

}  // namespace
}  // namespace lumisk_test
