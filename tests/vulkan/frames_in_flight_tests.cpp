// Two frames in flight, each in a command buffer of its own: the second is
// recorded and submitted while the first may still run, and each gets its own
// output. After the first round nothing more is created, on the renderer's
// device or in the layer, however many frames follow.
#include <vector>

#include "completion.h"
#include "d3d11_vulkan.h"
#include "footprints.h"
#include "own_device.h"
#include "renderer_test.h"

namespace interop {
namespace {

// The frame that uploads its constants most often: near and far fields.
ORBIQ::LUMISK_OPTIONS BusiestFrame() {
  return kit::OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_64,
                         ORBIQ::LUMISK_ENCODING_LINEAR, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR);
}

// The parameter chooses how Lumisk learns that a frame is done: from a timeline semaphore the
// submit signals, or from a LumiskVk_FramesCompleted call once the fence has been waited for.
class FramesInFlight : public RendererTest, public ::testing::WithParamInterface<Completion> {};

TEST_P(FramesInFlight, EachFrameGetsItsOwnOutputAndNothingIsCreatedPerFrame) {
  // Six frames in all: slot 0 takes numbers 1, 3 and 5, slot 1 takes 2, 4 and 6.
  constexpr int kSlots = 2, kRounds = 3;
  const ORBIQ::LUMISK_OPTIONS options = BusiestFrame();
  // The seeds differ so that an output landing in the wrong slot, or constants shared between the
  // frames, would show.
  const FrameImage images[kSlots] = {RandomFrameImage(kWidth, kHeight, 6.5f, 31),
                                     RandomFrameImage(kWidth, kHeight, 6.5f, 32)};
  std::vector<Rgba> expected[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) {
    OwnDevice own(images[slot], kMaxRadius, kScaleExponent);
    ASSERT_TRUE(own.ok());
    expected[slot] = own.Frame(options);
  }
  ASSERT_FALSE(SameBits(expected[0], expected[1])) << "the two frames cannot be told apart";

  Lend();
  RendererFrame first(renderer_, kWidth, kHeight), second(renderer_, kWidth, kHeight);
  RendererFrame* frames[kSlots] = {&first, &second};
  ORBIQ::LUMISK_DESC descs[kSlots];
  for (int slot = 0; slot < kSlots; ++slot) {
    ASSERT_EQ(frames[slot]->Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    descs[slot] = DescFor(*frames[slot]);
  }
  // One initialise and one resize serve both slots, since their descs share a context and a size.
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(descs[0]), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(descs[0], options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const bool timeline = GetParam() == Completion::kTimeline;
  const VkSemaphore completion = timeline ? renderer_.CreateTimeline() : VK_NULL_HANDLE;
  // Fences are used in both modes, because the test itself must know when a slot can be reused.
  // The semaphore only informs Lumisk.
  const VkFence fences[kSlots] = {renderer_.CreateFence(), renderer_.CreateFence()};
  uint64_t numbers[kSlots] = {}, value = 0;
  uint64_t madeThrough = 0, layerCreations = 0, liveObjects = 0;
  for (int round = 0; round < kRounds; ++round) {
    for (int slot = 0; slot < kSlots; ++slot) {
      SCOPED_TRACE(::testing::Message() << "round " << round << ", slot " << slot);
      // Zero means the slot has not been submitted yet, as frame numbers start at 1. Waiting then
      // would never return, because nothing would signal the fence.
      if (numbers[slot]) {
        // Waits for this slot alone. In round 1, slot 0 waits for frame 1 while frame 2 may still
        // be running.
        ASSERT_EQ(vkWaitForFences(renderer_.device(), 1, &fences[slot], VK_TRUE, UINT64_MAX),
                  VK_SUCCESS);
        // Vulkan requires a fence to be unsignalled when it is submitted again.
        vkResetFences(renderer_.device(), 1, &fences[slot]);
        // Read before the slot is written and recorded again, which would replace this output.
        EXPECT_TRUE(SameBits(frames[slot]->Output(), expected[slot]));
        if (!timeline) {
          EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), numbers[slot]),
                    ORBIQ::LUMISK_VK_RESULT_SUCCESS);
        }
      }
      frames[slot]->Write(images[slot]);
      VkCommandBuffer commands = renderer_.BeginCommands();
      // Counts frames across both slots, so it matches Lumisk's numbering and rises with each
      // submit, as a timeline semaphore's values must.
      ++value;
      numbers[slot] = RecordFrame(commands, *frames[slot], descs[slot], options, completion, value);
      EXPECT_EQ(numbers[slot], value) << "frames are numbered from 1";
      renderer_.Submit(commands, fences[slot], completion, value);
    }
    // By now each slot has been used once, so anything created on first use is in the counts. The
    // later rounds must not move them.
    if (round == 0) {
      madeThrough = allocator_.made();
      layerCreations = d3d11vk::AllocationCount();
      liveObjects = d3d11vk::LiveObjectCount();
    }
  }
  // The last round's frames, 5 and 6, have not been checked in the loop, which looks at a slot
  // only when reusing it.
  renderer_.WaitIdle();
  for (int slot = 0; slot < kSlots; ++slot)
    EXPECT_TRUE(SameBits(frames[slot]->Output(), expected[slot])) << "slot " << slot;
  EXPECT_EQ(allocator_.made(), madeThrough) << "frames allocated through the renderer's callbacks";
  EXPECT_EQ(d3d11vk::AllocationCount(), layerCreations) << "frames created Vulkan objects";
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveObjects) << "frames created objects of the layer";
  if (!timeline) {
    // Frame 5 was not reported on its own, so the highest number, 6, stands for both.
    EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), value),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  }
}

INSTANTIATE_TEST_SUITE_P(Completions, FramesInFlight,
                         ::testing::Values(Completion::kTimeline, Completion::kCall),
                         CompletionName());

}  // namespace
}  // namespace interop
