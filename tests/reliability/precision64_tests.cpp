// Frames with 64-bit sums through the public API: they repeat bit for bit,
// and a frame whose precision is not the last resize's is refused before it
// touches the output or the grids.
#include <vector>

#include "case_names.h"
#include "images.h"
#include "lumisk_state.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;
using ORBIQ::LUMISK_PRECISION;

constexpr auto k32 = ORBIQ::LUMISK_PRECISION_32;
constexpr auto k64 = ORBIQ::LUMISK_PRECISION_64;
constexpr auto kGamma = ORBIQ::LUMISK_ENCODING_GAMMA;
constexpr auto kLinear = ORBIQ::LUMISK_ENCODING_LINEAR;

constexpr uint32_t kWidth = 27, kHeight = 19, kRadius = 6;

class Precision64Test : public SceneTest {
 protected:
  // The bytes of the grid the resolve reads, as the last frame left it.
  std::vector<uint8_t> ResultGridBytes() {
    std::vector<uint8_t> bytes =
        kit::ReadBuffer(scene().device(), scene().context(), desc().state->grids[ORBIQ::kGridA]);
    EXPECT_FALSE(bytes.empty()) << "the grid could not be read back";
    return bytes;
  }
};

class Repeat64 : public Precision64Test, public ::testing::WithParamInterface<Footprint> {};

TEST_P(Repeat64, OutputAndGridAreBitIdentical) {
  // Exponent 44: sums far beyond 32 bits, so that every word carries.
  Load(RandomImage(kWidth, kHeight, 4.0f, kRadius + 0.99f, 23), kRadius, 44);
  const auto options = kit::OptionsFor(GetParam(), k64, kGamma);
  MakeReady(options);
  const auto first = Frame(options, desc());
  ExpectImageOnly(first, kWidth, kHeight);
  const auto firstGrid = ResultGridBytes();
  EXPECT_NE(firstGrid, std::vector<uint8_t>(firstGrid.size(), 0)) << "the grid holds nothing";

  ExpectBitIdentical(Frame(options, desc()), first);
  EXPECT_EQ(ResultGridBytes(), firstGrid);
}

INSTANTIATE_TEST_SUITE_P(Variants, Repeat64, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

enum class Resize { kPlain, kOptions32, kOptions64 };
enum class FrameCall { kPlain, kOptions32, kOptions64Gamma, kOptions64Linear };

struct MismatchCase {
  const char* name;
  Resize resize;
  FrameCall refused;   // a frame at the other precision
  FrameCall accepted;  // a frame at the resize's precision
};

class PrecisionMismatch
    : public Precision64Test,
      public ::testing::WithParamInterface<std::tuple<MismatchCase, Footprint>> {
 protected:
  Footprint footprint() const { return std::get<1>(GetParam()); }

  void ResizeAs(Resize resize) {
    switch (resize) {
      case Resize::kPlain: MakeReady(); break;
      case Resize::kOptions32: MakeReady(kit::OptionsFor(footprint(), k32, kGamma)); break;
      case Resize::kOptions64: MakeReady(kit::OptionsFor(footprint(), k64, kGamma)); break;
    }
  }

  std::vector<Rgba> FrameAs(FrameCall call, ORBIQ::LUMISK_RETURN_CODE expected) {
    switch (call) {
      case FrameCall::kPlain: return Frame(footprint(), desc(), expected);
      case FrameCall::kOptions32:
        return Frame(kit::OptionsFor(footprint(), k32, kGamma), desc(), expected);
      case FrameCall::kOptions64Gamma:
        return Frame(kit::OptionsFor(footprint(), k64, kGamma), desc(), expected);
      case FrameCall::kOptions64Linear:
        return Frame(kit::OptionsFor(footprint(), k64, kLinear), desc(), expected);
    }
    return {};
  }
};

TEST_P(PrecisionMismatch, WritesNeitherOutputNorGrid) {
  const MismatchCase& c = std::get<0>(GetParam());
  Load(RandomImage(kWidth, kHeight, 4.0f, kRadius + 0.99f, 41), kRadius, 20);
  ResizeAs(c.resize);
  const auto accepted = FrameAs(c.accepted, ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectImageOnly(accepted, kWidth, kHeight);
  const auto grid = ResultGridBytes();

  ExpectUntouched(FrameAs(c.refused, ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH));
  EXPECT_EQ(ResultGridBytes(), grid) << "the refused frame wrote the grid";
  // The effect is as the resize left it.
  ExpectBitIdentical(FrameAs(c.accepted, ORBIQ::LUMISK_RETURN_CODE_SUCCESS), accepted);
}

const MismatchCase kMismatches[] = {
    // A plain resize counts as 32-bit.
    {"PlainResizeThen64", Resize::kPlain, FrameCall::kOptions64Gamma, FrameCall::kPlain},
    {"PlainResizeThen64Linear", Resize::kPlain, FrameCall::kOptions64Linear, FrameCall::kOptions32},
    {"Resize32Then64", Resize::kOptions32, FrameCall::kOptions64Gamma, FrameCall::kOptions32},
    // The three frame calls are 32-bit.
    {"Resize64ThenFrameCall", Resize::kOptions64, FrameCall::kPlain, FrameCall::kOptions64Gamma},
    {"Resize64Then32", Resize::kOptions64, FrameCall::kOptions32, FrameCall::kOptions64Linear},
};

INSTANTIATE_TEST_SUITE_P(Sequences, PrecisionMismatch,
                         ::testing::Combine(::testing::ValuesIn(kMismatches),
                                            ::testing::ValuesIn(kit::AllFootprints())),
                         CaseAndFootprintName());

}  // namespace
}  // namespace reliability
