// The 240 bytes of the constant block the kernels read, laid out field by
// field from the block's definition, to compare uploads against.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lumisk_test {

struct ParamsValues {
  uint32_t sourceWidth;
  uint32_t sourceHeight;
  uint32_t bufferX;  // bufferResolution as the next dispatch sees it
  uint32_t bufferY;
  float scaleFactor;
  uint32_t padding;
};

std::vector<std::byte> ParamsBytes(const ParamsValues& values);

// The little-endian 32-bit word at offset.
uint32_t WordAt(const std::vector<std::byte>& bytes, size_t offset);

}  // namespace lumisk_test
