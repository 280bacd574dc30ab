/*
 * Gives each test a validated Vulkan renderer and checks at the end that nothing leaked and no
 * layer complained. A test calls Lend, wraps a RendererFrame, takes its descriptor from DescFor
 * and records through RecordFrame, or through RunFrame when it can wait for the result.
 */
#include "renderer_test.h"

#include "d3d11_vulkan.h"

namespace interop {

void RendererTest::SetUp() {
  // Both counters are compared with these starting values and not with zero, so earlier counts do
  // not fail this test.
  liveObjectsAtStart_ = d3d11vk::LiveObjectCount();
  layerMessagesAtStart_ = d3d11vk::ValidationMessageCount();
  kit::RendererOptions options;
  options.validation = true;
  ASSERT_TRUE(renderer_.Create(options)) << renderer_.error();
}

void RendererTest::TearDown() {
  ORBIQ::LUMISK_DESC desc;
  ORBIQ::Lumisk_Release(desc);
  // The lent device sits on the renderer's Vulkan device, so it goes first, and the allocation
  // count is checked once it is gone.
  lent_.Reset();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveObjectsAtStart_) << "objects of Lumisk outlived it";
  EXPECT_EQ(allocator_.live(), 0) << "allocations through the renderer's callbacks were not freed";
  renderer_.Close();
  // Read after Close, so that messages raised while the renderer shuts down count too.
  EXPECT_EQ(renderer_.messages(), 0u) << "the renderer's validation layer reported messages";
  EXPECT_EQ(d3d11vk::ValidationMessageCount(), layerMessagesAtStart_)
      << "the validation layer of Lumisk's own device reported messages";
}

void RendererTest::Lend() {
  ASSERT_EQ(lent_.Create(renderer_.Describe(allocator_.callbacks())),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
}

ORBIQ::LUMISK_DESC RendererTest::DescFor(const RendererFrame& frame, uint32_t maxRadius) const {
  ORBIQ::LUMISK_DESC desc;
  desc.device = lent_.device();
  desc.deviceContext = lent_.context();
  desc.maxRadius = maxRadius;
  desc.scaleExponent = kScaleExponent;
  frame.Describe(desc);
  return desc;
}

uint64_t RendererTest::RecordFrame(VkCommandBuffer commands, RendererFrame& frame,
                                   const ORBIQ::LUMISK_DESC& desc,
                                   const ORBIQ::LUMISK_OPTIONS& options, VkSemaphore completion,
                                   uint64_t value) {
  frame.RecordBefore(commands);
  uint64_t number = 0;
  // EXPECT and not ASSERT, since a fatal assertion can only be used in a function returning void.
  EXPECT_EQ(ORBIQ::LumiskVk_BeginFrame(desc, {commands, completion, value}, &number),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(ORBIQ::LumiskVk_EndFrame(desc), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  frame.RecordAfter(commands);
  return number;
}

std::vector<Rgba> RendererTest::RunFrame(RendererFrame& frame, const ORBIQ::LUMISK_DESC& desc,
                                         const ORBIQ::LUMISK_OPTIONS& options) {
  VkCommandBuffer commands = renderer_.BeginCommands();
  const uint64_t number = RecordFrame(commands, frame, desc, options);
  renderer_.SubmitAndWait(commands);
  // RecordFrame was given no semaphore, so Lumisk learns of the completion only from this call,
  // made after the wait.
  EXPECT_EQ(ORBIQ::LumiskVk_FramesCompleted(desc.deviceContext, number),
            ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  return frame.Output();
}

}  // namespace interop
