// Circles of confusion that are not numbers, infinite, beyond the int32 range
// or tiny: a NaN spreads as an in-focus pixel, a value beyond the largest
// radius as that radius, so the frame equals that of the image with those
// stand-ins put in, and nothing is written outside the image.
#include <cstring>

#include "case_names.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;

constexpr uint32_t kWidth = 26, kHeight = 18, kRadius = 6;

enum class Means { kInFocus, kLargestRadius };

struct CocCase {
  const char* name;
  uint32_t bits;  // of the float, so that NaN payloads and signs are exact
  Means means;
};

float FromBits(uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

// Corners, edges, the middle, and one whole 2x2 block, which the block
// footprint merges when all four are above 2.
reference::Image WithValueAtSpots(reference::Image image, float value) {
  const uint32_t spots[][2] = {
      {0, 0},  {kWidth - 1, 0}, {0, kHeight - 1}, {kWidth - 1, kHeight - 1},
      {13, 0}, {0, 9},          {11, 7},          {10, 4},
      {11, 4}, {10, 5},         {11, 5}};
  for (const auto& s : spots) image.coc[s[1] * kWidth + s[0]] = value;
  return image;
}

class CocValue : public SceneTest,
                 public ::testing::WithParamInterface<std::tuple<CocCase, Footprint>> {
 protected:
  std::vector<Rgba> Render(const reference::Image& image) {
    Load(image, kRadius, 16);
    MakeReady();
    auto output = Frame(std::get<1>(GetParam()), desc());
    ORBIQ::Lumisk_Release(desc());
    return output;
  }
};

TEST_P(CocValue, SpreadsAsItsClampedRadius) {
  const CocCase& c = std::get<0>(GetParam());
  const reference::Image image = RandomImage(kWidth, kHeight, 4.0f, 5.0f, 23);
  const float standIn = c.means == Means::kInFocus ? 0.0f : static_cast<float>(kRadius);

  const auto output = Render(WithValueAtSpots(image, FromBits(c.bits)));
  ExpectImageOnly(output, kWidth, kHeight);
  ExpectBitIdentical(output, Render(WithValueAtSpots(image, standIn)));
}

const CocCase kValues[] = {
    {"QuietNaN", 0x7FC00000u, Means::kInFocus},
    {"NegativeNaN", 0xFFC00000u, Means::kInFocus},
    {"SignallingNaN", 0x7F800001u, Means::kInFocus},
    {"PlusInfinity", 0x7F800000u, Means::kLargestRadius},
    {"MinusInfinity", 0xFF800000u, Means::kLargestRadius},
    {"Plus2To31", 0x4F000000u, Means::kLargestRadius},
    {"Minus2To31", 0xCF000000u, Means::kLargestRadius},
    {"Plus2To32", 0x4F800000u, Means::kLargestRadius},
    {"Minus1e20", 0xE0AD78ECu, Means::kLargestRadius},
    {"LargestFloat", 0x7F7FFFFFu, Means::kLargestRadius},
    {"MostNegativeFloat", 0xFF7FFFFFu, Means::kLargestRadius},
    {"FarAboveTheRadius", 0x447A0000u, Means::kLargestRadius},  // 1000
    {"Subnormal", 0x00000001u, Means::kInFocus},
    {"MinusZero", 0x80000000u, Means::kInFocus},
};

INSTANTIATE_TEST_SUITE_P(Values, CocValue,
                         ::testing::Combine(::testing::ValuesIn(kValues),
                                            ::testing::ValuesIn(kit::AllFootprints())),
                         CaseAndFootprintName());

}  // namespace
}  // namespace reliability
