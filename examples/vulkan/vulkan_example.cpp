// The smallest Vulkan renderer that blurs with Lumisk: its own instance,
// device, images and command buffer, with Lumisk recording into that command
// buffer between the renderer's upload and its copy of the result.
//
// The scene is white on the left and black on the right, every pixel blurred
// by 8 pixels; the program prints the middle row across the edge and fails
// unless it falls from white to black.
#include <vulkan/vulkan.h>

#include <cstdio>
#include <cstring>
#include <vector>

#include "lumisk.h"
#include "lumisk_vulkan.h"

namespace {

constexpr uint32_t kSize = 64;
constexpr VkImageSubresourceRange kWhole = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};

// Plain handles with no destructor: main creates the device and has to destroy it.
struct Gpu {
  VkPhysicalDevice physical = VK_NULL_HANDLE;
  VkDevice device = VK_NULL_HANDLE;

  // Finds the first memory type that the resource allows and that has all the wanted flags. Bit i
  // of bits stands for type i, so with bits 0b0110 and flags 0 the answer is 1: type 0 is not
  // allowed, and no flags are asked of type 1.
  uint32_t Memory(uint32_t bits, VkMemoryPropertyFlags flags) const {
    VkPhysicalDeviceMemoryProperties memory;
    vkGetPhysicalDeviceMemoryProperties(physical, &memory);
    for (uint32_t i = 0; i < memory.memoryTypeCount; ++i)
      if ((bits & (1u << i)) && (memory.memoryTypes[i].propertyFlags & flags) == flags) return i;
    return 0;
  }
};

// The three handles are created together by MakeImage and destroyed together at the end of main.
struct Image {
  VkImage image;
  VkDeviceMemory memory;
  VkImageView view;
};

// Creates a kSize square image with its own memory and a view of the whole of it. The caller owns
// all three handles. Fields left at zero mean optimal tiling and an undefined first layout, so the
// image needs a layout transition before its first use.
Image MakeImage(const Gpu& gpu, VkFormat format, VkImageUsageFlags usage) {
  Image made = {};
  VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format;
  info.extent = {kSize, kSize, 1};
  info.mipLevels = info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.usage = usage;
  vkCreateImage(gpu.device, &info, nullptr, &made.image);
  VkMemoryRequirements needs;
  vkGetImageMemoryRequirements(gpu.device, made.image, &needs);
  // Flags of 0 accept whichever type the image allows, since the CPU never maps an image here; its
  // texels travel through the host buffer.
  VkMemoryAllocateInfo allocate = {VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
                                   gpu.Memory(needs.memoryTypeBits, 0)};
  vkAllocateMemory(gpu.device, &allocate, nullptr, &made.memory);
  // Memory has to be bound before the view is made, as Vulkan does not allow a view of an image
  // without memory.
  vkBindImageMemory(gpu.device, made.image, made.memory, 0);
  VkImageViewCreateInfo view = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  view.image = made.image;
  view.viewType = VK_IMAGE_VIEW_TYPE_2D;
  view.format = format;
  view.subresourceRange = kWhole;
  vkCreateImageView(gpu.device, &view, nullptr, &made.view);
  return made;
}

// Records the transition that readies a new image for a copy into it. The undefined old layout
// lets the driver discard the contents, which is fine only because the copy then overwrites every
// texel. There is no earlier access to wait for, so the source side is empty.
void ToTransfer(VkCommandBuffer commands, VkImage image, VkImageLayout layout) {
  VkImageMemoryBarrier barrier = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
  barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  barrier.newLayout = layout;
  barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
  barrier.image = image;
  barrier.subresourceRange = kWhole;
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT,
                       0, 0, nullptr, 0, nullptr, 1, &barrier);
}

}  // namespace

int main() {
  // An instance and a device with what Lumisk needs (lumisk_vulkan.h).
  VkApplicationInfo app = {VK_STRUCTURE_TYPE_APPLICATION_INFO};
  app.apiVersion = VK_API_VERSION_1_3;
  VkInstanceCreateInfo instanceInfo = {VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO};
  instanceInfo.pApplicationInfo = &app;
  VkInstance instance;
  if (vkCreateInstance(&instanceInfo, nullptr, &instance) != VK_SUCCESS) return 1;
  Gpu gpu;
  // With count at 1 the call returns at most one device, the first listed; it sets count to 0 when
  // there is none.
  uint32_t count = 1;
  vkEnumeratePhysicalDevices(instance, &count, &gpu.physical);
  if (count == 0) return 1;

  VkPhysicalDeviceRobustness2FeaturesEXT robustness2 = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT};
  // The features are passed as a chain: deviceInfo points to features, which points to
  // robustness2. All three must stay alive past device creation, because deviceInfo is handed to
  // Lumisk as well.
  robustness2.robustBufferAccess2 = robustness2.robustImageAccess2 = VK_TRUE;
  robustness2.nullDescriptor = VK_TRUE;
  VkPhysicalDeviceFeatures2 features = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2, &robustness2};
  // Vulkan requires this basic feature whenever robustBufferAccess2 is enabled.
  features.features.robustBufferAccess = VK_TRUE;
  const char* extensions[] = {VK_KHR_PUSH_DESCRIPTOR_EXTENSION_NAME,
                              VK_EXT_ROBUSTNESS_2_EXTENSION_NAME};
  VkQueueFamilyProperties families[8];
  count = 8;
  vkGetPhysicalDeviceQueueFamilyProperties(gpu.physical, &count, families);
  // A compute queue can also do transfers, so this one family serves both the copies and Lumisk's
  // work. The search covers the first eight families at most.
  uint32_t family = 0;
  while (family < count && !(families[family].queueFlags & VK_QUEUE_COMPUTE_BIT)) ++family;
  if (family == count) return 1;
  const float priority = 1.0f;
  VkDeviceQueueCreateInfo queueInfo = {VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO};
  queueInfo.queueFamilyIndex = family;
  queueInfo.queueCount = 1;
  queueInfo.pQueuePriorities = &priority;
  VkDeviceCreateInfo deviceInfo = {VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO, &features};
  deviceInfo.queueCreateInfoCount = 1;
  deviceInfo.pQueueCreateInfos = &queueInfo;
  deviceInfo.enabledExtensionCount = 2;
  deviceInfo.ppEnabledExtensionNames = extensions;
  if (vkCreateDevice(gpu.physical, &deviceInfo, nullptr, &gpu.device) != VK_SUCCESS) return 1;
  VkQueue queue;
  vkGetDeviceQueue(gpu.device, family, 0, &queue);

  // The renderer's images and a host buffer for the colour, the coc and the result.
  constexpr VkImageUsageFlags kInput = VK_IMAGE_USAGE_SAMPLED_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  const Image colour = MakeImage(gpu, VK_FORMAT_R32G32B32A32_SFLOAT, kInput);
  const Image coc = MakeImage(gpu, VK_FORMAT_R32_SFLOAT, kInput);
  const Image output = MakeImage(gpu, VK_FORMAT_R32G32B32A32_SFLOAT,
                                 VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT);
  // The buffer holds three parts in a row: colour at byte 0 (64 * 64 * 16 = 65536 bytes), coc at
  // 65536 (16384 bytes) and the result at 81920, as large as the colour.
  constexpr VkDeviceSize kColourBytes = kSize * kSize * 16, kCocBytes = kSize * kSize * 4;
  VkBufferCreateInfo bufferInfo = {VK_STRUCTURE_TYPE_BUFFER_CREATE_INFO};
  bufferInfo.size = 2 * kColourBytes + kCocBytes;
  // Source for the two uploads, destination for the result.
  bufferInfo.usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  VkBuffer host;
  vkCreateBuffer(gpu.device, &bufferInfo, nullptr, &host);
  VkMemoryRequirements needs;
  vkGetBufferMemoryRequirements(gpu.device, host, &needs);
  VkMemoryAllocateInfo allocate = {
      VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO, nullptr, needs.size,
      gpu.Memory(needs.memoryTypeBits,
                 VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT)};
  VkDeviceMemory hostMemory;
  vkAllocateMemory(gpu.device, &allocate, nullptr, &hostMemory);
  vkBindBufferMemory(gpu.device, host, hostMemory, 0);
  float* texels;
  // The mapping stays open until the memory is freed, since the result is read through the same
  // pointer.
  vkMapMemory(gpu.device, hostMemory, 0, VK_WHOLE_SIZE, 0, reinterpret_cast<void**>(&texels));
  for (uint32_t i = 0; i < kSize * kSize; ++i) {
    // Columns 0 to 31 are white and 32 to 63 black, so the edge lies between columns 31 and 32.
    const float white = i % kSize < kSize / 2 ? 1.0f : 0.0f;
    for (int c = 0; c < 4; ++c) texels[4 * i + c] = c == 3 ? 1.0f : white;
    // The coc part starts after 4 * 64 * 64 = 16384 floats, which is byte 65536, the offset its
    // upload uses.
    texels[4 * kSize * kSize + i] = 8.0f;
  }

  // Lumisk on the renderer's device, and its views of the renderer's images:
  // in the layouts the renderer's copies leave them in and expect them in.
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  // Describes the device as it was really created: the family, the API version and the create info
  // have to match the calls above.
  ORBIQ::LUMISK_VK_DEVICE_DESC lend = {
      instance,           gpu.physical, gpu.device, family, vkGetInstanceProcAddr,
      VK_API_VERSION_1_3, &deviceInfo,  nullptr};
  if (ORBIQ::LumiskVk_CreateDevice(lend, &device, &context) != ORBIQ::LUMISK_VK_RESULT_SUCCESS)
    return 1;
  // Each state names a layout, the stage and the access. The inputs have this one both before and
  // after the frame, matching the layout the upload copies write in.
  const ORBIQ::LUMISK_VK_IMAGE_STATE uploaded = {VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                                                 VK_PIPELINE_STAGE_TRANSFER_BIT,
                                                 VK_ACCESS_TRANSFER_WRITE_BIT};
  // The output has no contents worth keeping before the frame, so there is no layout to preserve
  // and nothing to wait for.
  const ORBIQ::LUMISK_VK_IMAGE_STATE unused = {VK_IMAGE_LAYOUT_UNDEFINED, 0, 0};
  // Leaves the output ready for vkCmdCopyImageToBuffer, which is why main records no barrier of
  // its own between the frame and that copy.
  const ORBIQ::LUMISK_VK_IMAGE_STATE copiedOut = {VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL,
                                                  VK_PIPELINE_STAGE_TRANSFER_BIT,
                                                  VK_ACCESS_TRANSFER_READ_BIT};
  ORBIQ::LUMISK_DESC desc;
  desc.device = device;
  desc.deviceContext = context;
  desc.sourceWidth = desc.sourceHeight = kSize;
  // Equal to the coc of 8 written for every pixel.
  desc.maxRadius = 8;
  desc.scaleExponent = 16;
  ORBIQ::LumiskVk_CreateShaderResourceView(
      device,
      {colour.image, colour.view, VK_FORMAT_R32G32B32A32_SFLOAT, kSize, kSize, kInput, uploaded,
       uploaded},
      &desc.colorView);
  ORBIQ::LumiskVk_CreateShaderResourceView(
      device, {coc.image, coc.view, VK_FORMAT_R32_SFLOAT, kSize, kSize, kInput, uploaded, uploaded},
      &desc.cocView);
  ORBIQ::LumiskVk_CreateUnorderedAccessView(
      device,
      {output.image, output.view, VK_FORMAT_R32G32B32A32_SFLOAT, kSize, kSize,
       VK_IMAGE_USAGE_STORAGE_BIT | VK_IMAGE_USAGE_TRANSFER_SRC_BIT, unused, copiedOut},
      &desc.resultView);
  // The same options go to the resize here and to the render call later.
  const ORBIQ::LUMISK_OPTIONS options;  // tent, 32-bit sums, gamma
  if (ORBIQ::Lumisk_Initialize(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
      ORBIQ::Lumisk_ResizeWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    return 1;

  // One command buffer: the upload, Lumisk's frame, the copy of the result.
  VkCommandPoolCreateInfo poolInfo = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  poolInfo.queueFamilyIndex = family;
  VkCommandPool pool;
  vkCreateCommandPool(gpu.device, &poolInfo, nullptr, &pool);
  VkCommandBufferAllocateInfo commandsInfo = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO,
                                              nullptr, pool, VK_COMMAND_BUFFER_LEVEL_PRIMARY, 1};
  VkCommandBuffer commands;
  vkAllocateCommandBuffers(gpu.device, &commandsInfo, &commands);
  VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  vkBeginCommandBuffer(commands, &begin);
  // A zero row length and image height mean tightly packed texels, as the loop above wrote them.
  // The region is reused for all three copies; only its buffer offset changes.
  VkBufferImageCopy region = {};
  region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
  region.imageExtent = {kSize, kSize, 1};
  // Both transitions have to come before the copies, which need the images in the transfer
  // destination layout.
  ToTransfer(commands, colour.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
  ToTransfer(commands, coc.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL);
  vkCmdCopyBufferToImage(commands, host, colour.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                         &region);
  region.bufferOffset = kColourBytes;
  vkCmdCopyBufferToImage(commands, host, coc.image, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL, 1,
                         &region);

  uint64_t frame = 0;
  // Lumisk records into the command buffer between this call and EndFrame. The number it puts in
  // frame is handed back once the GPU has finished.
  ORBIQ::LumiskVk_BeginFrame(desc, {commands, VK_NULL_HANDLE, 0}, &frame);
  // The code is kept rather than acted on, so that a failed render still reaches the clean-up; it
  // is tested together with the pixels.
  const ORBIQ::LUMISK_RETURN_CODE rendered = ORBIQ::Lumisk_RenderWithOptions(desc, options);
  ORBIQ::LumiskVk_EndFrame(desc);

  region.bufferOffset = kColourBytes + kCocBytes;
  vkCmdCopyImageToBuffer(commands, output.image, VK_IMAGE_LAYOUT_TRANSFER_SRC_OPTIMAL, host, 1,
                         &region);
  // Waiting for the queue does not by itself make the copied bytes visible to the CPU; this
  // barrier does.
  VkMemoryBarrier toHost = {VK_STRUCTURE_TYPE_MEMORY_BARRIER, nullptr, VK_ACCESS_TRANSFER_WRITE_BIT,
                            VK_ACCESS_HOST_READ_BIT};
  vkCmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_HOST_BIT, 0, 1,
                       &toHost, 0, nullptr, 0, nullptr);
  vkEndCommandBuffer(commands);
  VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO};
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  vkQueueSubmit(queue, 1, &submit, VK_NULL_HANDLE);
  // No fence is used: the wait covers the whole queue, after which the result can be read and the
  // objects destroyed.
  vkQueueWaitIdle(queue);
  // Only correct after the wait, since it tells Lumisk that the GPU is done with this frame.
  ORBIQ::LumiskVk_FramesCompleted(context, frame);

  // The middle row across the edge, gamma-encoded.
  const float* row = texels + (kColourBytes + kCocBytes) / 4 + 4 * kSize * (kSize / 2);
  // The end columns are more than 30 pixels from the edge, well beyond a blur of 8, so they should
  // still be almost pure white and black.
  bool falls = rendered == ORBIQ::LUMISK_RETURN_CODE_SUCCESS && row[0] > 0.99f &&
               row[4 * (kSize - 1)] < 0.01f;
  // Samples columns 22 to 40 in steps of 2 and compares each with the next, up to column 42. Equal
  // neighbours pass, and one rise makes the whole check fail.
  for (uint32_t x = kSize / 2 - 10; x < kSize / 2 + 10; x += 2) {
    std::printf("x %2u: %.3f\n", x, row[4 * x]);
    falls = falls && row[4 * x] >= row[4 * (x + 2)];
  }

  // Lumisk first, then the renderer's own objects.
  ORBIQ::Lumisk_Release(desc);
  ORBIQ::LumiskVk_ReleaseView(desc.colorView);
  ORBIQ::LumiskVk_ReleaseView(desc.cocView);
  ORBIQ::LumiskVk_ReleaseView(desc.resultView);
  ORBIQ::LumiskVk_ReleaseDevice(device, context);
  // Destroying the pool also frees the command buffer allocated from it.
  vkDestroyCommandPool(gpu.device, pool, nullptr);
  vkDestroyBuffer(gpu.device, host, nullptr);
  // Freeing the memory also unmaps it, so texels and row are invalid from here on.
  vkFreeMemory(gpu.device, hostMemory, nullptr);
  for (const Image& image : {colour, coc, output}) {
    // The view goes before its image, and the image before the memory bound to it.
    vkDestroyImageView(gpu.device, image.view, nullptr);
    vkDestroyImage(gpu.device, image.image, nullptr);
    vkFreeMemory(gpu.device, image.memory, nullptr);
  }
  // Everything made from the device has to be gone by now, and the device has to go before its
  // instance.
  vkDestroyDevice(gpu.device, nullptr);
  vkDestroyInstance(instance, nullptr);
  std::printf(falls ? "the blur falls from white to black\n" : "the blur is wrong\n");
  return falls ? 0 : 1;
}
