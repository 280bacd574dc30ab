// Names of parameterised cases: a case's `name`, then the frame variant.
#pragma once

#include <gtest/gtest.h>

#include <concepts>
#include <ostream>
#include <string>
#include <tuple>

#include "images.h"

namespace reference {

// Prints a variant by its name rather than by its bytes.
inline void PrintTo(Variant variant, std::ostream* out) {
  *out << reliability::VariantName(variant);
}

}  // namespace reference

namespace reliability {

struct CaseAndVariantName {
  template <typename Case>
  std::string operator()(
      const ::testing::TestParamInfo<std::tuple<Case, reference::Variant>>& instance) const {
    return std::string(std::get<0>(instance.param).name) + VariantName(std::get<1>(instance.param));
  }
};

struct VariantOnlyName {
  std::string operator()(const ::testing::TestParamInfo<reference::Variant>& instance) const {
    return VariantName(instance.param);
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
