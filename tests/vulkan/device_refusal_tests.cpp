// A renderer's device that Lumisk cannot run on, or a description of it that
// is wrong, is refused with its own code; nothing is created on the device,
// through its callbacks or in the layer, and the device goes on working.
#include <string>

#include "d3d11_vulkan.h"
#include "renderer_test.h"

namespace interop {
namespace {

using ORBIQ::LUMISK_VK_RESULT;

// Runs a frame of the renderer's own commands only, which must leave the
// output as the renderer cleared it.
void ExpectDeviceStillWorks(kit::VulkanRenderer& renderer) {
  // A few texels are enough, since the question is whether the device still runs commands and not
  // what a blur looks like.
  RendererFrame frame(renderer, 4, 3);
  frame.Write(RandomFrameImage(4, 3, 1.0f, 3));
  VkCommandBuffer commands = renderer.BeginCommands();
  frame.RecordBefore(commands);
  // Where Lumisk's frame would go, the output's way from its state before
  // the frame to its state after.
  VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  // The clear must be finished and its writes visible before the copy that reads the output back.
  barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_READ_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
  barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL;
  // Both families are ignored because the image stays on the same queue family, with no change of
  // ownership.
  barrier.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = frame.output().image;
  barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0,
                       0, nullptr, 0, nullptr, 1, &barrier);
  frame.RecordAfter(commands);
  renderer.SubmitAndWait(commands);
  // The output was cleared to kSentinel and nothing else wrote to it, so any other value means
  // that the commands did not run as recorded. The ASSERT stops at the first such texel.
  for (const Rgba& texel : frame.Output()) ASSERT_EQ(texel, kSentinel);
}

// spoil gets both structs because the fault may lie in the description or in the create info it
// points to. The rows' lambdas capture nothing, which lets them convert to this plain function
// pointer.
struct DescCase {
  const char* name;
  void (*spoil)(ORBIQ::LUMISK_VK_DEVICE_DESC& desc, VkDeviceCreateInfo& info);
  LUMISK_VK_RESULT expected;
};

// Each row changes one field of a description that is otherwise right, so the code returned can
// only come from that field.
const DescCase kDescCases[] = {
    {"NullInstance", [](auto& desc, auto&) { desc.instance = VK_NULL_HANDLE; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NullPhysicalDevice", [](auto& desc, auto&) { desc.physicalDevice = VK_NULL_HANDLE; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NullDevice", [](auto& desc, auto&) { desc.device = VK_NULL_HANDLE; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NullGetInstanceProcAddr", [](auto& desc, auto&) { desc.getInstanceProcAddr = nullptr; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"NullCreateInfo", [](auto& desc, auto&) { desc.deviceCreateInfo = nullptr; },
     ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE},
    {"InstanceOfVulkan12", [](auto& desc, auto&) { desc.apiVersion = VK_API_VERSION_1_2; },
     ORBIQ::LUMISK_VK_RESULT_API_VERSION_TOO_OLD},
    {"QueueFamilyTheDeviceLacks", [](auto& desc, auto&) { desc.queueFamilyIndex = 99; },
     ORBIQ::LUMISK_VK_RESULT_NO_COMPUTE_QUEUE},
    {"NoQueueOfTheFamily", [](auto&, auto& info) { info.queueCreateInfoCount = 0; },
     ORBIQ::LUMISK_VK_RESULT_NO_COMPUTE_QUEUE},
    {"WithoutExtensions", [](auto&, auto& info) { info.enabledExtensionCount = 0; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION},
    {"WithoutFeatures", [](auto&, auto& info) { info.pNext = nullptr; },
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
};

class WrongDeviceDesc : public RendererTest, public ::testing::WithParamInterface<DescCase> {};

TEST_P(WrongDeviceDesc, IsRefusedWithItsCodeAndTouchesNothing) {
  ORBIQ::LUMISK_VK_DEVICE_DESC desc = renderer_.Describe(allocator_.callbacks());
  // A copy, so that spoiling it leaves the renderer's own create info alone. It is a shallow copy:
  // the rows may replace its counts and pointers, but not write through them.
  VkDeviceCreateInfo info = *desc.deviceCreateInfo;
  // Has to come before spoil, which may set this pointer to null, and makes the changes to info
  // reach the call.
  desc.deviceCreateInfo = &info;
  GetParam().spoil(desc, info);
  // Taken before the call, because other objects may be alive already; only a difference would
  // count as something left behind.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  // These pointers are never followed. Starting from a value other than null shows that the
  // refusal itself sets both outputs to null.
  auto* device = reinterpret_cast<ID3D11Device*>(&info);  // anything but null
  auto* context = reinterpret_cast<ID3D11DeviceContext*>(&info);
  EXPECT_EQ(ORBIQ::LumiskVk_CreateDevice(desc, &device, &context), GetParam().expected);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(allocator_.made(), 0u) << "a refused device allocated through the callbacks";
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
  // Comes last, so that it tests the device as the refused call left it.
  ExpectDeviceStillWorks(renderer_);
}

INSTANTIATE_TEST_SUITE_P(Cases, WrongDeviceDesc, ::testing::ValuesIn(kDescCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

// The description is valid here, so the missing output pointer is the only reason to refuse. Each
// of the two is left out in turn, and the one that was given must not receive an object.
TEST_F(RendererTest, NullOutputsAreRefused) {
  const ORBIQ::LUMISK_VK_DEVICE_DESC desc = renderer_.Describe(allocator_.callbacks());
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  EXPECT_EQ(ORBIQ::LumiskVk_CreateDevice(desc, nullptr, &context),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  EXPECT_EQ(ORBIQ::LumiskVk_CreateDevice(desc, &device, nullptr),
            ORBIQ::LUMISK_VK_RESULT_NULL_HANDLE);
  EXPECT_EQ(device, nullptr);
  EXPECT_EQ(context, nullptr);
  EXPECT_EQ(allocator_.made(), 0u);
}

// Devices created without what Lumisk needs, as a renderer might have made them.
struct DeviceCase {
  const char* name;
  kit::RendererOptions options;
  LUMISK_VK_RESULT expected;
};

// Takes the option to switch off as a pointer to member, so one function serves every row. The
// other options keep their defaults, and validation is on so that the test can count messages.
kit::RendererOptions Without(bool kit::RendererOptions::*feature) {
  kit::RendererOptions options;
  options.validation = true;
  options.*feature = false;
  return options;
}

const DeviceCase kDeviceCases[] = {
    {"WithoutPushDescriptors", Without(&kit::RendererOptions::pushDescriptor),
     ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION},
    {"WithoutRobustness2", Without(&kit::RendererOptions::robustness2),
     ORBIQ::LUMISK_VK_RESULT_MISSING_EXTENSION},
    {"WithoutRobustness2Features", Without(&kit::RendererOptions::robustness2Features),
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
    {"WithoutRobustBufferAccess", Without(&kit::RendererOptions::robustBufferAccess),
     ORBIQ::LUMISK_VK_RESULT_MISSING_FEATURE},
};

// Not based on RendererTest, since each case has to create a device with its own options.
class DeviceWithoutWhatLumiskNeeds : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(DeviceWithoutWhatLumiskNeeds, IsRefusedWithItsCodeAndGoesOnWorking) {
  // Declared outside the block so that it outlives the renderer and can still be read after
  // everything else is gone.
  kit::CountingAllocator allocator;
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  {
    // The block ends the lives of lent and then renderer before the last two checks, which
    // therefore cover their destruction as well.
    kit::VulkanRenderer renderer;
    // The device itself must come into being without the feature; it is Lumisk that has to refuse
    // it, not Vulkan.
    ASSERT_TRUE(renderer.Create(GetParam().options)) << renderer.error();
    LentDevice lent;
    EXPECT_EQ(lent.Create(renderer.Describe(allocator.callbacks())), GetParam().expected);
    EXPECT_EQ(lent.device(), nullptr);
    EXPECT_EQ(lent.context(), nullptr);
    ExpectDeviceStillWorks(renderer);
    // Closed by hand before the count is read, so that messages caused by closing are included.
    renderer.Close();
    EXPECT_EQ(renderer.messages(), 0u);
  }
  EXPECT_EQ(allocator.made(), 0u) << "a refused device allocated through the callbacks";
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, DeviceWithoutWhatLumiskNeeds, ::testing::ValuesIn(kDeviceCases),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
}  // namespace interop
