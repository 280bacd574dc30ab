// The three frame calls and the command listing each records on the context.
#pragma once

#include <array>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "lumisk.h"

namespace lumisk_test {

struct FrameVariant {
  const char* name;
  ORBIQ::LUMISK_RETURN_CODE (*render)(const ORBIQ::LUMISK_DESC&);
  const char* spreadKernel;
  const char* integrationKernel;
};

// Lets gtest print the variant by name.
inline void PrintTo(const FrameVariant& variant, std::ostream* out) {
  *out << variant.name;
}

// Tent (Lumisk_Render), box (Lumisk_RenderBox), block (Lumisk_RenderQuarterRes).
std::span<const FrameVariant> FrameVariants();

using Groups = std::array<uint32_t, 3>;

// The lines (see Describe) of one frame whose four dispatches are spread,
// column integration, row integration and resolve, with the fixture's names.
std::vector<std::string> ExpectedFrame(const FrameVariant& variant,
                                       const std::array<Groups, 4>& dispatches,
                                       const std::string& resolveKernel = "ResolveCS");

}  // namespace lumisk_test
