// Frames whose views are null, whose size is zero, or whose buffers were sized
// for a larger image: each runs, reads zeros where a view is missing, and
// writes nothing outside its image.
#include "case_names.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;

constexpr uint32_t kWidth = 22, kHeight = 16, kRadius = 5;

struct NullViewCase {
  const char* name;
  bool color, coc, result;  // which views are null
};

class NullView : public SceneTest,
                 public ::testing::WithParamInterface<std::tuple<NullViewCase, Footprint>> {
 protected:
  // The nulls go into the copy d, so the fixture's own descriptor keeps its views for
  // Lumisk_Release and for a later call. The test below calls this twice with different images,
  // and each call pairs its own MakeReady with the release at the end.
  std::vector<Rgba> Render(const reference::Image& image, bool nullColor, bool nullCoc,
                           bool nullResult) {
    Load(image, kRadius, 16);
    MakeReady();
    ORBIQ::LUMISK_DESC d = desc();
    if (nullColor) d.colorView = nullptr;
    if (nullCoc) d.cocView = nullptr;
    if (nullResult) d.resultView = nullptr;
    auto output = Frame(std::get<1>(GetParam()), d);
    ORBIQ::Lumisk_Release(desc());
    return output;
  }
};

TEST_P(NullView, ReadsAsZeroAndWritesNothing) {
  const NullViewCase& c = std::get<0>(GetParam());
  const reference::Image image = RandomImage(kWidth, kHeight, 4.0f, 7.0f, 31);
  const auto output = Render(image, c.color, c.coc, c.result);
  // Without a result view there is no image to compare, so the check is that the output stayed
  // untouched. The "All" case ends here too, although its inputs are also null.
  if (c.result) {
    ExpectUntouched(output);
    return;
  }
  ExpectImageOnly(output, kWidth, kHeight);
  // A missing texture reads as zeros: black colours, radius 0.
  reference::Image standIn = image;
  // Only the missing input is zeroed: the "Coc" case keeps the random colours and sets every
  // radius to 0.
  if (c.color)
    for (auto& rgba : standIn.color) rgba = {0.0f, 0.0f, 0.0f, 0.0f};
  if (c.coc)
    for (auto& coc : standIn.coc) coc = 0.0f;
  // The second frame has all three views bound, with zeros as real contents, so equal bits show
  // that a null view and a zero-filled texture give the same result.
  ExpectBitIdentical(output, Render(standIn, false, false, false));
}

const NullViewCase kNullViews[] = {
    {"Color", true, false, false},  {"Coc", false, true, false}, {"ColorAndCoc", true, true, false},
    {"Result", false, false, true}, {"All", true, true, true},
};

INSTANTIATE_TEST_SUITE_P(Views, NullView,
                         ::testing::Combine(::testing::ValuesIn(kNullViews),
                                            ::testing::ValuesIn(kit::AllFootprints())),
                         CaseAndFootprintName());

struct ZeroSizeCase {
  const char* name;
  uint32_t width, height;
};

class ZeroSize : public SceneTest,
                 public ::testing::WithParamInterface<std::tuple<ZeroSizeCase, Footprint>> {};

// The image is loaded at 22 x 16 and no view is nulled; only the size in the descriptor becomes
// zero. It changes before MakeReady, so the setup runs with the zero size as well as the frame.
TEST_P(ZeroSize, RunsAndWritesNothing) {
  const auto& [c, footprint] = GetParam();
  Load(RandomImage(kWidth, kHeight, 4.0f, 7.0f, 2), kRadius, 16);
  desc().sourceWidth = c.width;
  desc().sourceHeight = c.height;
  MakeReady();
  ExpectUntouched(Frame(footprint, desc()));
}

const ZeroSizeCase kZeroSizes[] = {
    {"ZeroWidth", 0, kHeight}, {"ZeroHeight", kWidth, 0}, {"Empty", 0, 0}};

INSTANTIATE_TEST_SUITE_P(Sizes, ZeroSize,
                         ::testing::Combine(::testing::ValuesIn(kZeroSizes),
                                            ::testing::ValuesIn(kit::AllFootprints())),
                         CaseAndFootprintName());

class LargerResize : public SceneTest, public ::testing::WithParamInterface<Footprint> {};

TEST_P(LargerResize, GivesTheFrameOfAnExactResize) {
  const reference::Image image = RandomImage(kWidth, kHeight, 4.0f, 7.0f, 8);
  Load(image, kRadius, 16);
  MakeReady();
  const auto exact = Frame(GetParam(), desc());
  ExpectImageOnly(exact, kWidth, kHeight);

  // The size grows to 41 x 27 in a copy. desc() still says 22 x 16, so the last frame draws the
  // small image after a resize for the larger one.
  ORBIQ::LUMISK_DESC larger = desc();
  larger.sourceWidth += 19;
  larger.sourceHeight += 11;
  // An ASSERT, because after a failed resize the comparison below would say nothing about larger
  // buffers.
  ASSERT_EQ(kit::ResizeForEveryFootprint(larger, ORBIQ::LUMISK_PRECISION_32),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ExpectBitIdentical(Frame(GetParam(), desc()), exact);
}

INSTANTIATE_TEST_SUITE_P(Variants, LargerResize, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

}  // namespace
}  // namespace reliability
