// The entry points of lumisk_vulkan.h: checks of the renderer's objects, then
// the layer's borrowed device, textures and frames do the work.
#include "lumisk_vulkan.h"

#include <memory>
#include <type_traits>
#include <vector>

#include "borrowed_image.h"
#include "context.h"
#include "core.h"
#include "device.h"
#include "device_requirements.h"
#include "image_requirements.h"
#include "texture.h"
#include "views.h"

namespace ORBIQ {
namespace {

using d3d11vk::Context;
using d3d11vk::Core;

// The public constant and the core's own number of frames must agree; changing one alone stops the
// build.
static_assert(LUMISK_VK_MAX_FRAMES_IN_FLIGHT == Core::kMaxFramesInFlight);

// Every check is made before the layer is called: what it refuses then, the
// device refused.
LUMISK_VK_RESULT FromHresult(HRESULT result) {
  if (result == S_OK) return LUMISK_VK_RESULT_SUCCESS;
  // Any failure other than an invalid call comes out as OUT_OF_MEMORY, E_INVALIDARG included, so a
  // new argument rule needs its own check before the layer is called.
  return result == DXGI_ERROR_INVALID_CALL ? LUMISK_VK_RESULT_INVALID_CALL
                                           : LUMISK_VK_RESULT_OUT_OF_MEMORY;
}

// What the layer knows of the device beyond its handles, from the renderer's
// instance and what it created the device with.
void DescribeDevice(const lumisk_vk::EnabledFeatures& enabled, d3d11vk::VulkanHandles* vk) {
  const d3d11vk::VulkanFunctions& fn = vk->fn;
  VkPhysicalDeviceSubgroupProperties subgroup = {
      VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SUBGROUP_PROPERTIES};
  // The subgroup struct is chained behind the properties, so a single query fills both.
  VkPhysicalDeviceProperties2 properties = {VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2,
                                            &subgroup};
  fn.GetPhysicalDeviceProperties2(vk->physicalDevice, &properties);
  vk->properties = properties.properties;
  vk->subgroupSize = subgroup.subgroupSize;
  fn.GetPhysicalDeviceMemoryProperties(vk->physicalDevice, &vk->memory);
  // Both directions are needed. With only one, CheckImage accepts no output format but
  // R32G32B32A32_SFLOAT.
  vk->formatlessStorage = enabled.storageReadWithoutFormat && enabled.storageWriteWithoutFormat;
  vk->mirrorClampToEdge = enabled.samplerMirrorClampToEdge;
  vk->samplerAnisotropy = enabled.samplerAnisotropy;
}

// Collects the facts for the check of the same name in lumisk_vk. It uses instance-level functions
// only, so it can run before the device's functions are loaded.
LUMISK_VK_RESULT CheckDevice(const LUMISK_VK_DEVICE_DESC& desc,
                             const d3d11vk::VulkanFunctions& fn) {
  VkPhysicalDeviceProperties properties;
  fn.GetPhysicalDeviceProperties(desc.physicalDevice, &properties);
  uint32_t count = 0;
  // The first call, with a null array, only asks for the count; the second fills the vector sized
  // from it.
  fn.GetPhysicalDeviceQueueFamilyProperties(desc.physicalDevice, &count, nullptr);
  std::vector<VkQueueFamilyProperties> families(count);
  fn.GetPhysicalDeviceQueueFamilyProperties(desc.physicalDevice, &count, families.data());
  return lumisk_vk::CheckDevice(
      {desc.apiVersion, &properties, families, desc.deviceCreateInfo, desc.queueFamilyIndex});
}

// The layer's context behind an interface of a borrowed device, or null.
Context* BorrowedContext(ID3D11DeviceContext* context) {
  // The cast is unchecked, so the interface must be one the layer made. A context of a device that
  // is not borrowed yields null, which the entry points report as INVALID_CALL.
  if (!context) return nullptr;
  auto* layer = static_cast<Context*>(context);
  return layer->core().vk().borrowed ? layer : nullptr;
}

// The borrowed texture a view of the context's device shows, or null for a
// view that shows no borrowed image.
template <typename View, typename Interface>
d3d11vk::Texture* BorrowedTextureOf(Interface* view, const Core& core, bool* foreign) {
  if (!view) return nullptr;
  auto* layer = static_cast<View*>(view);
  // The flag is only ever raised, never cleared, so one variable can collect the answer over
  // several views. A null view leaves it as it is.
  if (&layer->core() != &core) *foreign = true;
  d3d11vk::Texture* texture = layer->target().texture;
  return texture && texture->borrowed() ? texture : nullptr;
}

// Shared body of the two view entry points. Once the out pointer is known to be there it is set to
// null, so a refused check leaves the caller with null rather than an old view.
template <typename Interface>
LUMISK_VK_RESULT CreateView(ID3D11Device* device, const LUMISK_VK_IMAGE_DESC& image,
                            lumisk_vk::ImageRole role, Interface** view) {
  if (!view) return LUMISK_VK_RESULT_NULL_HANDLE;
  *view = nullptr;
  if (!device) return LUMISK_VK_RESULT_NULL_HANDLE;
  Core& core = static_cast<d3d11vk::Device*>(device)->core();
  if (!core.vk().borrowed) return LUMISK_VK_RESULT_INVALID_CALL;

  VkFormatProperties format = {};
  core.vk().fn.GetPhysicalDeviceFormatProperties(core.vk().physicalDevice, image.format, &format);
  const LUMISK_VK_RESULT checked = lumisk_vk::CheckImage(
      image, role, {format.optimalTilingFeatures, core.vk().formatlessStorage});
  if (checked != LUMISK_VK_RESULT_SUCCESS) return checked;
  // No view may be made while a frame is being recorded. The test comes after the image check, so
  // a bad image reports its own code even inside a frame.
  if (core.d3dContext().RecordingFrame()) return LUMISK_VK_RESULT_INVALID_CALL;

  // Filled by position: the order must follow the fields of BorrowedImage and, in the inner
  // braces, layout, stages, access of ImageState.
  const d3d11vk::BorrowedImage borrowed = {
      image.image,
      image.view,
      image.format,
      image.width,
      image.height,
      image.usage,
      {image.before.layout, image.before.stages, image.before.access},
      {image.after.layout, image.after.stages, image.after.access}};
  ID3D11Texture2D* texture = nullptr;
  HRESULT result = d3d11vk::Texture::CreateBorrowed(core.shared_from_this(), borrowed, &texture);
  if (result != S_OK) return FromHresult(result);
  // Chosen at compile time, because the out pointer has the right type for only one of the two
  // calls.
  if constexpr (std::is_same_v<Interface, ID3D11ShaderResourceView>)
    result = device->CreateShaderResourceView(texture, nullptr, view);
  else
    result = device->CreateUnorderedAccessView(texture, nullptr, view);
  // Released on both outcomes, so a failed view creation does not leave the texture behind.
  texture->Release();  // the view holds it
  return FromHresult(result);
}

}  // namespace

// The steps depend on each other: the instance functions serve the device check, the device
// functions are loaded only for a device that passed, and the description must be complete before
// the core is created from it.
LUMISK_VK_RESULT LumiskVk_CreateDevice(const LUMISK_VK_DEVICE_DESC& desc, ID3D11Device** device,
                                       ID3D11DeviceContext** context) {
  // Cleared before any check, so each failure leaves null in whichever pointers were given.
  if (device) *device = nullptr;
  if (context) *context = nullptr;
  if (!device || !context || !desc.instance || !desc.physicalDevice || !desc.device ||
      !desc.getInstanceProcAddr || !desc.deviceCreateInfo)
    return LUMISK_VK_RESULT_NULL_HANDLE;

  d3d11vk::VulkanHandles vk;
  // Marks the device as the renderer's. BorrowedContext and CreateView test this flag, and dynamic
  // buffers choose their memory by it.
  vk.borrowed = true;
  vk.instance = desc.instance;
  vk.physicalDevice = desc.physicalDevice;
  vk.device = desc.device;
  vk.queueFamily = desc.queueFamilyIndex;
  vk.allocator = desc.allocator;
  if (!d3d11vk::LoadInstanceFunctions(desc.getInstanceProcAddr, desc.instance, &vk.fn))
    return LUMISK_VK_RESULT_NULL_HANDLE;
  const LUMISK_VK_RESULT checked = CheckDevice(desc, vk.fn);
  if (checked != LUMISK_VK_RESULT_SUCCESS) return checked;
  if (!d3d11vk::LoadDeviceFunctions(desc.device, &vk.fn)) return LUMISK_VK_RESULT_NULL_HANDLE;
  // Reads the create info a second time, now for the optional features that the check let pass.
  DescribeDevice(lumisk_vk::ReadEnabledFeatures(*desc.deviceCreateInfo), &vk);

  std::shared_ptr<Core> core;
  const HRESULT result = Core::CreateBorrowed(vk, &core);
  if (result != S_OK) return FromHresult(result);
  // The references handed out own the core from here on.
  core->d3dDevice().AddRef();
  *device = &core->d3dDevice();
  core->d3dContext().AddRef();
  *context = &core->d3dContext();
  return LUMISK_VK_RESULT_SUCCESS;
}

LUMISK_VK_RESULT LumiskVk_CreateShaderResourceView(ID3D11Device* device,
                                                   const LUMISK_VK_IMAGE_DESC& image,
                                                   ID3D11ShaderResourceView** view) {
  return CreateView(device, image, lumisk_vk::ImageRole::kSampled, view);
}

LUMISK_VK_RESULT LumiskVk_CreateUnorderedAccessView(ID3D11Device* device,
                                                    const LUMISK_VK_IMAGE_DESC& image,
                                                    ID3D11UnorderedAccessView** view) {
  return CreateView(device, image, lumisk_vk::ImageRole::kStorage, view);
}

LUMISK_VK_RESULT LumiskVk_BeginFrame(const LUMISK_DESC& desc, const LUMISK_VK_FRAME_DESC& frame,
                                     uint64_t* frameNumber) {
  if (!desc.deviceContext || !frame.commandBuffer) return LUMISK_VK_RESULT_NULL_HANDLE;
  Context* context = BorrowedContext(desc.deviceContext);
  if (!context || context->RecordingFrame()) return LUMISK_VK_RESULT_INVALID_CALL;
  Core& core = context->core();
  bool foreign = false;
  // All three views are resolved before anything is recorded, so a view from another device is
  // refused with the command buffer untouched.
  d3d11vk::Texture* const images[] = {
      BorrowedTextureOf<d3d11vk::ShaderResourceView>(desc.colorView, core, &foreign),
      BorrowedTextureOf<d3d11vk::ShaderResourceView>(desc.cocView, core, &foreign),
      BorrowedTextureOf<d3d11vk::UnorderedAccessView>(desc.resultView, core, &foreign)};
  if (foreign) return LUMISK_VK_RESULT_INVALID_CALL;
  if (!core.FrameSlotFree()) return LUMISK_VK_RESULT_TOO_MANY_FRAMES;

  // The frame must be open before the images are taken over, since their barriers are recorded
  // into its command buffer.
  context->BeginFrame(frame.commandBuffer, frame.completionSemaphore, frame.completionValue);
  // Null entries are missing views or views of the layer's own images, which have no renderer
  // state to leave.
  for (d3d11vk::Texture* image : images)
    if (image) context->TakeOver(*image);
  // The frame number is the epoch now being recorded; a caller that does not track frames may pass
  // null.
  if (frameNumber) *frameNumber = core.recordingEpoch();
  return LUMISK_VK_RESULT_SUCCESS;
}

LUMISK_VK_RESULT LumiskVk_EndFrame(const LUMISK_DESC& desc) {
  if (!desc.deviceContext) return LUMISK_VK_RESULT_NULL_HANDLE;
  Context* context = BorrowedContext(desc.deviceContext);
  // Ending needs a frame that is being recorded; without one the call is refused and nothing is
  // recorded.
  if (!context || !context->RecordingFrame()) return LUMISK_VK_RESULT_INVALID_CALL;
  context->EndFrame();
  return LUMISK_VK_RESULT_SUCCESS;
}

LUMISK_VK_RESULT LumiskVk_FramesCompleted(ID3D11DeviceContext* context, uint64_t frameNumber) {
  if (!context) return LUMISK_VK_RESULT_NULL_HANDLE;
  Context* borrowed = BorrowedContext(context);
  // The core judges the number; one it turns down is reported the same way as a context that is
  // not borrowed.
  if (!borrowed || !borrowed->core().FramesCompleted(frameNumber))
    return LUMISK_VK_RESULT_INVALID_CALL;
  return LUMISK_VK_RESULT_SUCCESS;
}

void LumiskVk_ReleaseView(ID3D11ShaderResourceView* view) {
  if (view) view->Release();
}

void LumiskVk_ReleaseView(ID3D11UnorderedAccessView* view) {
  if (view) view->Release();
}

// Drops one reference of each interface, matching those LumiskVk_CreateDevice added. Either may be
// null.
void LumiskVk_ReleaseDevice(ID3D11Device* device, ID3D11DeviceContext* context) {
  if (context) context->Release();
  if (device) device->Release();
}

}  // namespace ORBIQ
