// Every Vulkan object creation and allocation that a renderer's device goes
// through, from LumiskVk_CreateDevice to the first frame, made to fail in
// turn: the call that needed it reports the failure, and a release then
// leaves nothing on the renderer's device, nothing through its callbacks
// and no object of the layer. Past the last one the sequence gives the frame
// of a run without faults.
#include <vector>

#include "d3d11_vulkan.h"
#include "footprints.h"
#include "own_device.h"
#include "renderer_test.h"

namespace interop {
namespace {

// The creations are shared out among shards run side by side, each failing
// every kShards-th, so that no one test takes long on a CPU device.
constexpr uint64_t kShards = 4;

const ORBIQ::LUMISK_OPTIONS kEveryGrid =
    kit::OptionsForEveryFootprint(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR);
const ORBIQ::LUMISK_OPTIONS kFrame =
    kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                    ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR);

class FailedCreation : public RendererTest, public ::testing::WithParamInterface<uint64_t> {
 protected:
  void TearDown() override {
    d3d11vk::FailNthAllocation(0);
    RendererTest::TearDown();
  }

  // Lends the device, wraps the frame's images, initialises, resizes for
  // every grid and runs one frame, stopping at the first call that fails;
  // then releases all of it. The frame's output, or empty when a call failed.
  std::vector<Rgba> Attempt(const FrameImage& image) {
    std::vector<Rgba> output;
    RendererFrame frame(renderer_, kWidth, kHeight);
    frame.Write(image);
    const ORBIQ::LUMISK_VK_RESULT lent = lent_.Create(renderer_.Describe(allocator_.callbacks()));
    EXPECT_TRUE(lent == ORBIQ::LUMISK_VK_RESULT_SUCCESS ||
                lent == ORBIQ::LUMISK_VK_RESULT_OUT_OF_MEMORY)
        << lent;
    if (lent == ORBIQ::LUMISK_VK_RESULT_SUCCESS) {
      EXPECT_EQ(frame.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS)
          << "wrapping images creates nothing that could fail";
      const ORBIQ::LUMISK_DESC desc = DescFor(frame);
      if (ORBIQ::Lumisk_Initialize(desc) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
          ORBIQ::Lumisk_ResizeWithOptions(desc, kEveryGrid) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
        const uint64_t creations = d3d11vk::AllocationCount();
        output = RunFrame(frame, desc, kFrame);
        EXPECT_EQ(d3d11vk::AllocationCount(), creations) << "the frame created something";
      }
      ORBIQ::Lumisk_Release(desc);
    }
    frame.ReleaseViews();
    lent_.Reset();
    return output;
  }
};

TEST_P(FailedCreation, EveryCreationFailsCleanly) {
  const FrameImage image = RandomFrameImage(kWidth, kHeight, 6.5f, 61);
  const uint64_t before = d3d11vk::AllocationCount();
  const std::vector<Rgba> expected = Attempt(image);
  const uint64_t reached = d3d11vk::AllocationCount() - before;
  ASSERT_FALSE(expected.empty());
  ASSERT_GT(reached, 0u);
  RecordProperty("creationsReached", static_cast<int>(reached));

  // One past the last creation shows that the count covers them all.
  for (uint64_t n = 1 + GetParam(); n <= reached + 1; n += kShards) {
    SCOPED_TRACE(::testing::Message() << "creation " << n << " of " << reached);
    const uint64_t liveObjects = d3d11vk::LiveObjectCount();
    d3d11vk::FailNthAllocation(n);
    const std::vector<Rgba> output = Attempt(image);
    d3d11vk::FailNthAllocation(0);
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveObjects) << "objects of the layer outlived it";
    EXPECT_EQ(allocator_.live(), 0) << "the release left allocations through the callbacks";
    if (n <= reached) {
      EXPECT_TRUE(output.empty()) << "no call reported the failed creation";
    } else {
      EXPECT_TRUE(SameBits(output, expected));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Shards, FailedCreation, ::testing::Range(uint64_t{0}, kShards));

}  // namespace
}  // namespace interop
