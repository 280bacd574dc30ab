// Tests on a renderer's own Vulkan device, made with the Khronos validation
// layer and its synchronisation validation: any message it reports fails the
// test, as does any object of Lumisk left on the device or any allocation
// through the renderer's callbacks left unfreed.
#pragma once

#include <gtest/gtest.h>

#include "lent_device.h"
#include "renderer_frame.h"
#include "vulkan_renderer.h"

namespace interop {

// Small enough to keep a frame quick with validation on, odd so that the
// block footprint meets a last column and row of its own.
inline constexpr uint32_t kWidth = 29, kHeight = 21;
inline constexpr uint32_t kMaxRadius = 6;
inline constexpr int32_t kScaleExponent = 16;

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Lumisk's device on the renderer's, through the counting callbacks.
  void Lend();
  // The descriptor for a frame's images on that device.
  ORBIQ::LUMISK_DESC DescFor(const RendererFrame& frame, uint32_t maxRadius = kMaxRadius) const;

  // Records the renderer's uploads, Lumisk's frame with the options and the
  // copy out into `commands`; the frame completes as `completion` reaches
  // `value`, or when the test says. Returns the frame's number.
  uint64_t RecordFrame(VkCommandBuffer commands, RendererFrame& frame,
                       const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options,
                       VkSemaphore completion = VK_NULL_HANDLE, uint64_t value = 0);
  // The same submitted and waited for; reports the frame completed.
  std::vector<Rgba> RunFrame(RendererFrame& frame, const ORBIQ::LUMISK_DESC& desc,
                             const ORBIQ::LUMISK_OPTIONS& options);

  kit::VulkanRenderer renderer_;
  kit::CountingAllocator allocator_;
  LentDevice lent_;
  uint64_t liveObjectsAtStart_ = 0;
  uint64_t layerMessagesAtStart_ = 0;
};

}  // namespace interop
