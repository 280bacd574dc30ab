// Frame calls out of order: before initialise, before resize, after release,
// after a failed resize. A frame that is refused writes nothing; one that runs
// gives the image of a plain initialise, resize and frame.
#include <vector>

#include "case_names.h"
#include "d3d11_vulkan.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;
using ORBIQ::LUMISK_RETURN_CODE;

// Plays short scripts of calls against the effect and checks the return code of each step and the
// pixels of each frame. SetUp renders a reference frame in the plain order and then releases the
// effect; Run carries out one step and holds its frame either to that reference or to an untouched
// output. Two further tests count objects and allocations around repeated and oversized set-up.
enum class Op {
  kInitialize,
  kResize,
  kResizeTooLarge,  // buffers that do not fit a 32-bit byte width
  kRelease,
  kFrame,
};

// For kFrame the expected code also picks the pixel check: kSuccess asks for the reference image,
// any other code for an output that was not written.
struct Step {
  Op op;
  LUMISK_RETURN_CODE expected;
};

struct OrderCase {
  const char* name;
  std::vector<Step> steps;
};

constexpr auto kSuccess = ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
constexpr auto kFail = ORBIQ::LUMISK_RETURN_CODE_FAIL;
constexpr auto kTooSmall = ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;

class CallOrder : public SceneTest,
                  public ::testing::WithParamInterface<std::tuple<OrderCase, Footprint>> {
 protected:
  // A fatal failure in the base SetUp returns from that function only, so it is checked here
  // before going on. The reference frame needs a ready effect and so comes before the release.
  void SetUp() override {
    SceneTest::SetUp();
    if (HasFatalFailure()) return;
    Load(RandomImage(20, 14, 4.0f, 7.0f, 5), 5, 16);
    MakeReady();
    expected_ = Frame(footprint(), desc());
    // Every sequence starts from an effect that holds nothing.
    ORBIQ::Lumisk_Release(desc());
  }
  Footprint footprint() const { return std::get<1>(GetParam()); }

  void Run(const Step& step) {
    ORBIQ::LUMISK_DESC huge = desc();
    // A side of 16384 is not refused as an invalid size, so the failure comes from the buffers:
    // 16384 x 16384 is 2^28 pixels, and at 16 bytes each that would be 2^32 bytes, one more than
    // 32 bits can hold.
    huge.sourceWidth = huge.sourceHeight = 16384;
    switch (step.op) {
      case Op::kInitialize: EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc()), step.expected); break;
      case Op::kResize: EXPECT_EQ(ORBIQ::Lumisk_Resize(desc()), step.expected); break;
      case Op::kResizeTooLarge: EXPECT_EQ(ORBIQ::Lumisk_Resize(huge), step.expected); break;
      case Op::kRelease: EXPECT_EQ(ORBIQ::Lumisk_Release(desc()), step.expected); break;
      case Op::kFrame: {
        const auto output = Frame(footprint(), desc(), step.expected);
        if (step.expected == kSuccess)
          ExpectBitIdentical(output, expected_);
        else
          ExpectUntouched(output);
        break;
      }
    }
  }

 private:
  std::vector<Rgba> expected_;
};

TEST_P(CallOrder, RefusedFramesWriteNothing) {
  const auto& steps = std::get<0>(GetParam()).steps;
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "step " << i);
    Run(steps[i]);
  }
}

// A frame without an initialise gives kFail whether or not a resize was made; with one but no
// usable buffers it gives kTooSmall. In AfterFailedResize the oversized resize also costs the
// buffers of the good one before it, and a further resize alone, without an initialise, brings
// frames back.
const OrderCase kOrders[] = {
    {"NothingYet", {{Op::kFrame, kFail}}},
    {"BeforeInitialize", {{Op::kResize, kSuccess}, {Op::kFrame, kFail}}},
    {"BeforeResize", {{Op::kInitialize, kSuccess}, {Op::kFrame, kTooSmall}}},
    {"ResizeThenInitialize",
     {{Op::kResize, kSuccess}, {Op::kInitialize, kSuccess}, {Op::kFrame, kSuccess}}},
    {"AfterRelease",
     {{Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kFrame, kSuccess},
      {Op::kRelease, kSuccess},
      {Op::kFrame, kFail}}},
    // The geometry outlives a release, the buffers do not.
    {"InitializedAgainAfterRelease",
     {{Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kRelease, kSuccess},
      {Op::kInitialize, kSuccess},
      {Op::kFrame, kTooSmall}}},
    {"AfterFailedResize",
     {{Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kResizeTooLarge, kFail},
      {Op::kFrame, kTooSmall},
      {Op::kResize, kSuccess},
      {Op::kFrame, kSuccess}}},
    {"ReleasedTwice",
     {{Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kRelease, kSuccess},
      {Op::kRelease, kSuccess},
      {Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kFrame, kSuccess}}},
    {"InitializedAndResizedTwice",
     {{Op::kInitialize, kSuccess},
      {Op::kInitialize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kResize, kSuccess},
      {Op::kFrame, kSuccess}}},
};

INSTANTIATE_TEST_SUITE_P(Sequences, CallOrder,
                         ::testing::Combine(::testing::ValuesIn(kOrders),
                                            ::testing::ValuesIn(kit::FrameCallFootprints())),
                         CaseAndFootprintName());

using RepeatedSetUp = SceneTest;

TEST_F(RepeatedSetUp, HoldsOneSetOfObjects) {
  Load(RandomImage(20, 14, 4.0f, 7.0f, 5), 5, 16);
  // Taken after Load, so that what the scene itself holds is in the baseline and the effect's
  // objects are counted above it.
  const uint64_t empty = d3d11vk::LiveObjectCount();
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc()), kSuccess);
  const uint64_t initialized = d3d11vk::LiveObjectCount();
  EXPECT_GT(initialized, empty);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc()), kSuccess);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), initialized) << "a second initialise leaked the first";
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc()), kSuccess);
  const uint64_t ready = d3d11vk::LiveObjectCount();
  EXPECT_GT(ready, initialized);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc()), kSuccess);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), ready) << "a second resize leaked the first buffers";
  // No frame has run, so no binding left by one can keep an object alive, and the count must be
  // back at the baseline at once.
  ORBIQ::Lumisk_Release(desc());
  EXPECT_EQ(d3d11vk::LiveObjectCount(), empty);
}

TEST_F(RepeatedSetUp, OversizedResizeCreatesNothing) {
  Load(RandomImage(20, 14, 4.0f, 7.0f, 5), 5, 16);
  MakeReady();
  ORBIQ::LUMISK_DESC huge = desc();
  huge.sourceWidth = huge.sourceHeight = 16384;
  // Unlike the live count, the allocation count also shows buffers that were created and freed
  // again within the call.
  const uint64_t allocations = d3d11vk::AllocationCount();
  EXPECT_EQ(ORBIQ::Lumisk_Resize(huge), kFail);
  EXPECT_EQ(d3d11vk::AllocationCount(), allocations) << "the device was asked for buffers";
}

}  // namespace
}  // namespace reliability
