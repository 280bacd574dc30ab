// The frame calls out of order or with the wrong objects: each refused with
// its code, nothing recorded where it should not be, and the device's frames
// go on as before.
#include <optional>

#include "d3d11_vulkan.h"
#include "footprints.h"
#include "renderer_test.h"

namespace interop {
namespace {

// Every render below passes the same options SetUp resized for, so a refusal comes from the order
// of the calls or from the descriptor, not from grids made for other options.
const ORBIQ::LUMISK_OPTIONS kTent = kit::OptionsFor(
    ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA);

// Each test starts with the effect initialised and resized on the lent device, the input waiting
// in the host buffers and no frame begun. A test that renders goes through Begin, the frame call
// and EndAndFindOutputUntouched, in that order.
class FrameCalls : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    Lend();
    frame_.emplace(renderer_, kWidth, kHeight);
    // The order here is fixed: the views need the lent device, DescFor needs the views, and
    // Initialize and the resize need the descriptor.
    ASSERT_EQ(frame_->Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    desc_ = DescFor(*frame_);
    ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc_), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    // Written once for the whole test. Each RecordBefore uploads the same input again, which is
    // what lets a test compare the outputs of two frames exactly.
    frame_->Write(RandomFrameImage(kWidth, kHeight, 6.0f, 5));
  }
  void TearDown() override {
    // The effect goes first, then the frame, and the base class last, because its teardown counts
    // any object still on the device as a failure.
    ORBIQ::Lumisk_Release(desc_);
    frame_.reset();
    RendererTest::TearDown();
  }

  // Begins a frame in `commands` after the renderer's uploads.
  uint64_t Begin(VkCommandBuffer commands) {
    // The uploads and the clear come first because the views were made for images already in the
    // TRANSFER_DST state when Lumisk's frame starts.
    frame_->RecordBefore(commands);
    uint64_t number = 0;
    // No semaphore is given, so Lumisk learns that the frame is over only from a
    // LumiskVk_FramesCompleted call. This is an EXPECT because gtest's ASSERT macros need a
    // function that returns void.
    EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(desc_, {commands, VK_NULL_HANDLE, 0}, &number),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    return number;
  }
  // Ends it, copies the output out and waits; true when every texel is the
  // sentinel the renderer cleared it to.
  bool EndAndFindOutputUntouched(VkCommandBuffer commands, uint64_t number) {
    // The frame must end before RecordAfter, since that is when the output is handed back in the
    // TRANSFER_SRC state the copy reads from.
    EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(desc_), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    frame_->RecordAfter(commands);
    renderer_.SubmitAndWait(commands);
    // Reported only after the wait, when the device has really finished. A frame left unreported
    // would go on counting as in flight.
    EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), number),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    // One changed texel is enough for false, so false means that something was written, not that
    // the whole output was.
    for (const Rgba& texel : frame_->Output())
      if (texel != kSentinel) return false;
    return true;
  }

  // Optional because the frame needs the renderer set up first and cannot be copied or assigned;
  // emplace builds it in place, and reset ends it before the base teardown.
  std::optional<RendererFrame> frame_;
  // Tests change copies of this, never the member itself, so TearDown releases with the descriptor
  // that was initialised.
  ORBIQ::LUMISK_DESC desc_;
};

TEST_F(FrameCalls, NullHandlesAreRefused) {
  VkCommandBuffer commands = renderer_.BeginCommands();
  ORBIQ::LUMISK_DESC noContext = desc_;
  noContext.deviceContext = nullptr;
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(noContext, {commands, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  // The descriptor is whole here, so the null command buffer alone accounts for the code.
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(desc_, {VK_NULL_HANDLE, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(noContext), ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(nullptr, 1), ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  // None of them began a frame.
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(desc_), ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  renderer_.SubmitAndWait(commands);
}

TEST_F(FrameCalls, OutOfOrderCallsAreRefused) {
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(desc_), ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), 1),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL)
      << "a frame that has not ended cannot have completed";
  VkCommandBuffer commands = renderer_.BeginCommands();
  const uint64_t number = Begin(commands);
  // Numbers start at 1 on a new device, and the refused calls above used none up.
  EXPECT_EQ(number, 1u);
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(desc_, {commands, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), number),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  // The refused second begin and early completion must leave the open frame usable, so it still
  // renders and ends.
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_FALSE(EndAndFindOutputUntouched(commands, number)) << "the frame wrote no output";
}

TEST_F(FrameCalls, ContextsAndViewsOfOtherDevicesAreRefused) {
  kit::VulkanDevice own;
  ASSERT_TRUE(kit::CreateVulkanDevice(own).ok());
  VkCommandBuffer commands = renderer_.BeginCommands();
  ORBIQ::LUMISK_DESC ownContext = desc_;
  // Only the context is swapped: a valid one, but of a device that was not made on a renderer's.
  // That is an invalid call, not a null handle.
  ownContext.deviceContext = own.context.Get();
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(ownContext, {commands, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(ownContext), ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(own.context.Get(), 0),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);

  // Views Lumisk made on a second device on the same renderer's device.
  LentDevice other;
  // Created without the counting callbacks, unlike lent_.
  ASSERT_EQ(other.Create(renderer_.Describe()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  // Declared after the device, so it is destroyed first, while the device its views were made on
  // still exists.
  RendererFrame otherFrame(renderer_, kWidth, kHeight);
  ASSERT_EQ(otherFrame.Wrap(other.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  ORBIQ::LUMISK_DESC foreign = desc_;
  // Replaces the size and the views but keeps the context of lent_, so the two belong to different
  // devices.
  otherFrame.Describe(foreign);
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(foreign, {commands, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(desc_), ORBIQ::LUMISK_VK_RESULT_INVALID_CALL)
      << "a refused frame began";
  renderer_.SubmitAndWait(commands);
}

TEST_F(FrameCalls, AFrameCallOutsideAFrameRecordsNothing) {
  VkCommandBuffer commands = renderer_.BeginCommands();
  // Begin is not used here, because the stray frame call has to fall between the uploads and the
  // start of the frame.
  frame_->RecordBefore(commands);
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  // An empty frame leaves the images where the renderer's copy expects them.
  uint64_t number = 0;
  ASSERT_EQ(ORBIQ::LumiskVk_BeginFrame(desc_, {commands, VK_NULL_HANDLE, 0}, &number),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  EXPECT_TRUE(EndAndFindOutputUntouched(commands, number));
}

TEST_F(FrameCalls, AFailedFrameCallStillHandsTheImagesBack) {
  VkCommandBuffer commands = renderer_.BeginCommands();
  const uint64_t number = Begin(commands);
  ORBIQ::LUMISK_DESC larger = desc_;
  // The grids were made for a radius of 6, so asking for 7 fails inside an open frame.
  larger.maxRadius = kMaxRadius + 1;
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(larger, kTent),
            ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL);
  EXPECT_TRUE(EndAndFindOutputUntouched(commands, number));
}

// Initialise and the resizes are refused while a frame records, and leave the
// effect as it was: the frame call after them gives the frame before them.
TEST_F(FrameCalls, NothingIsCreatedWhileAFrameRecordsAndTheRefusalChangesNothing) {
  VkCommandBuffer commands = renderer_.BeginCommands();
  uint64_t number = Begin(commands);
  ASSERT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // This check also ends, submits and completes the frame, so Output below is ready to read.
  ASSERT_FALSE(EndAndFindOutputUntouched(commands, number));
  const std::vector<Rgba> before = frame_->Output();

  commands = renderer_.BeginCommands();
  number = Begin(commands);
  // Taken after Begin, so that only what the refused calls create could move either count.
  const uint64_t madeBefore = allocator_.made(), creationsBefore = d3d11vk::AllocationCount();
  ORBIQ::LUMISK_DESC larger = desc_;
  larger.maxRadius = kMaxRadius + 1;
  // Differs from kTent in footprint, fields and occlusion, so the refusals cover both a resize to
  // what is already there and one to something else.
  const ORBIQ::LUMISK_OPTIONS octagon = kit::OptionsFor(
      ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA,
      ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, ORBIQ::LUMISK_OCCLUSION_ON);
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc_), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc_), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(larger, octagon), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  RendererFrame late(renderer_, kWidth, kHeight);
  EXPECT_EQ(late.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_INVALID_CALL);
  EXPECT_EQ(allocator_.made(), madeBefore);
  EXPECT_EQ(d3d11vk::AllocationCount(), creationsBefore);
  // The effect is as it was: the same frame, in this frame and the next.
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_FALSE(EndAndFindOutputUntouched(commands, number));
  EXPECT_EQ(frame_->Output(), before);
  commands = renderer_.BeginCommands();
  number = Begin(commands);
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc_, kTent), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_FALSE(EndAndFindOutputUntouched(commands, number));
  EXPECT_EQ(frame_->Output(), before);

  // Between frames they work.
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc_), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc_, octagon), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

TEST_F(FrameCalls, FramesBeyondTheLimitWaitForOneToComplete) {
  // Frames that record nothing, never submitted: only their count matters.
  ORBIQ::LUMISK_DESC imageless = desc_;
  imageless.colorView = nullptr;
  imageless.cocView = nullptr;
  imageless.resultView = nullptr;
  VkCommandBuffer commands = renderer_.BeginCommands();
  uint64_t number = 0;
  for (uint32_t i = 0; i < ORBIQ::LUMISK_VK_MAX_FRAMES_IN_FLIGHT; ++i) {
    ASSERT_EQ(ORBIQ::LumiskVk_BeginFrame(imageless, {commands, VK_NULL_HANDLE, 0}, &number),
              ORBIQ::LUMISK_VK_RESULT_SUCCESS);
    // Each frame is ended before the next begins; otherwise the refusal would be for an open frame
    // and not for too many.
    ASSERT_EQ(ORBIQ::LumiskVk_EndFrame(imageless), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  }
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(imageless, {commands, VK_NULL_HANDLE, 0}, nullptr),
            ORBIQ::LUMISK_VK_RESULT_TOO_MANY_FRAMES);
  // One completion makes room for one frame. Were the limit 3, frames 1 to 3 would fill it, a
  // fourth would be refused, and completing 1 would let it in.
  ASSERT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), 1), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  uint64_t next = 0;
  ASSERT_EQ(ORBIQ::LumiskVk_BeginFrame(imageless, {commands, VK_NULL_HANDLE, 0}, &next),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  // The begin refused for too many frames took no number.
  EXPECT_EQ(next, number + 1);
  ASSERT_EQ(ORBIQ::LumiskVk_EndFrame(imageless), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  // Jumps from 1 straight to the last frame: the ones between need no report of their own.
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(lent_.context(), next),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  renderer_.SubmitAndWait(commands);
}

}  // namespace
}  // namespace interop
