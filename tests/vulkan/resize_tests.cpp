// A resize between two frames while the first is still in flight: the second
// frame gets the new grids, the first keeps the old ones until it has
// completed, and only then are they freed.
#include <vector>

#include "completion.h"
#include "footprints.h"
#include "own_device.h"
#include "renderer_test.h"

namespace interop {
namespace {

// Runs once for each way Lumisk can learn that a frame has completed: a timeline semaphore or an
// explicit call.
class ResizeBetweenFrames : public RendererTest,
                            public ::testing::WithParamInterface<Completion> {};

TEST_P(ResizeBetweenFrames, TheFrameInFlightKeepsItsGridsUntilItCompletes) {
  struct Size {
    uint32_t width, height, maxRadius;
  };
  const Size sizes[2] = {{kWidth, kHeight, 4}, {kWidth + 14, kHeight + 9, kMaxRadius}};
  const ORBIQ::LUMISK_OPTIONS options = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);
  std::vector<FrameImage> images;
  std::vector<std::vector<Rgba>> expected;
  for (const Size& size : sizes) {
    images.push_back(RandomFrameImage(size.width, size.height, 6.5f, 40 + size.width));
    OwnDevice own(images.back(), size.maxRadius, kScaleExponent);
    ASSERT_TRUE(own.ok());
    expected.push_back(own.Frame(options));
  }

  Lend();
  RendererFrame small(renderer_, sizes[0].width, sizes[0].height);
  RendererFrame large(renderer_, sizes[1].width, sizes[1].height);
  ASSERT_EQ(small.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  ASSERT_EQ(large.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  const ORBIQ::LUMISK_DESC smallDesc = DescFor(small, sizes[0].maxRadius);
  const ORBIQ::LUMISK_DESC largeDesc = DescFor(large, sizes[1].maxRadius);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(smallDesc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(smallDesc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const bool timeline = GetParam() == Completion::kTimeline;
  const VkSemaphore completion = timeline ? renderer_.CreateTimeline() : VK_NULL_HANDLE;
  const VkFence fence = renderer_.CreateFence();
  // The first frame runs only once the gate opens, after the resize: without
  // it, a quick device may finish the frame before the resize, and the grids
  // then rightly go at once.
  const VkSemaphore gate = renderer_.CreateTimeline();
  small.Write(images[0]);
  VkCommandBuffer first = renderer_.BeginCommands();
  const uint64_t firstNumber = RecordFrame(first, small, smallDesc, options, completion, 1);
  renderer_.SubmitAfter(gate, 1, first, fence, completion, 1);
  const int64_t liveWithSmallGrids = allocator_.live();

  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(largeDesc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const int64_t liveWithBoth = allocator_.live();
  EXPECT_GT(liveWithBoth, liveWithSmallGrids)
      << "the grids of the frame in flight went before it completed";

  large.Write(images[1]);
  VkCommandBuffer second = renderer_.BeginCommands();
  ASSERT_TRUE(renderer_.Signal(gate, 1));
  ASSERT_EQ(vkWaitForFences(renderer_.device(), 1, &fence, VK_TRUE, UINT64_MAX), VK_SUCCESS);
  // Lumisk hears of the frame's end from the timeline, which lavapipe may
  // advance only after the fence of the same submission.
  if (timeline) {
    ASSERT_TRUE(renderer_.Wait(completion, 1));
  }
  EXPECT_TRUE(SameBits(small.Output(), expected[0]));
  if (!timeline) {
    EXPECT_EQ(allocator_.live(), liveWithBoth) << "grids went before Lumisk was told";
    EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), firstNumber),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  }
  const uint64_t secondNumber = RecordFrame(second, large, largeDesc, options, completion, 2);
  EXPECT_LT(allocator_.live(), liveWithBoth) << "the old grids outlived the frame that used them";
  renderer_.SubmitAndWait(second);
  EXPECT_TRUE(SameBits(large.Output(), expected[1]));
  if (!timeline) {
    EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), secondNumber),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  }
}

INSTANTIATE_TEST_SUITE_P(Completions, ResizeBetweenFrames,
                         ::testing::Values(Completion::kTimeline, Completion::kCall),
                         CompletionName());

}  // namespace
}  // namespace interop
