/*
 * Builds the expected constant block word by word, so that an upload can be compared byte for
 * byte, and reads single words back. Both directions put the low byte first.
 */
#include "params_bytes.h"

#include <bit>

namespace lumisk_test {
namespace {

// (dx, dy, k, 0): k is the product of the second differences 1, -2, 1.
constexpr int32_t kTentTaps[9][4] = {
    {-1, -1, 1, 0}, {0, -1, -2, 0}, {1, -1, 1, 0}, {-1, 0, -2, 0}, {0, 0, 4, 0},
    {1, 0, -2, 0},  {-1, 1, 1, 0},  {0, 1, -2, 0}, {1, 1, 1, 0},
};

// (dx, dy, k, 0) with k = dx * dy.
constexpr int32_t kBoxTaps[4][4] = {
    {-1, -1, 1, 0},
    {1, -1, -1, 0},
    {-1, 1, -1, 0},
    {1, 1, 1, 0},
};

// The cast to a byte keeps the low eight bits: 0x0102 is stored as 02 01 00 00.
void PutWord(std::vector<std::byte>& bytes, size_t offset, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes[offset + i] = std::byte(word >> (8 * i));
}

}  // namespace

std::vector<std::byte> ParamsBytes(const ParamsValues& values) {
  std::vector<std::byte> bytes(240);
  PutWord(bytes, 0, values.sourceWidth);
  PutWord(bytes, 4, values.sourceHeight);
  // Floats are stored by bit pattern; a width of zero would give infinity.
  PutWord(bytes, 8, std::bit_cast<uint32_t>(1.0f / static_cast<float>(values.sourceWidth)));
  PutWord(bytes, 12, std::bit_cast<uint32_t>(1.0f / static_cast<float>(values.sourceHeight)));
  PutWord(bytes, 16, values.bufferX);
  PutWord(bytes, 20, values.bufferY);
  PutWord(bytes, 24, std::bit_cast<uint32_t>(values.scaleFactor));
  PutWord(bytes, 28, values.padding);
  // Nine rows of 16 bytes fill 32 to 175, so the box rows start at 176. Negative taps wrap: -2
  // becomes 0xFFFFFFFE.
  for (int row = 0; row < 9; ++row)
    for (int i = 0; i < 4; ++i)
      PutWord(bytes, 32 + 16 * row + 4 * i, static_cast<uint32_t>(kTentTaps[row][i]));
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 4; ++i)
      PutWord(bytes, 176 + 16 * row + 4 * i, static_cast<uint32_t>(kBoxTaps[row][i]));
  return bytes;
}

uint32_t WordAt(const std::vector<std::byte>& bytes, size_t offset) {
  uint32_t word = 0;
  // at() throws if the word runs past the end.
  for (int i = 0; i < 4; ++i) word |= std::to_integer<uint32_t>(bytes.at(offset + i)) << (8 * i);
  return word;
}

}  // namespace lumisk_test
