// The immediate context's commands: dispatch, clear, copy, map.
#include <array>
#include <cmath>
#include <cstring>

#include "buffer.h"
#include "context.h"
#include "core.h"
#include "counters.h"
#include "resource_dimension.h"
#include "sampler.h"
#include "shader.h"
#include "texture.h"
#include "views.h"

namespace d3d11vk {
namespace {

constexpr UINT kMaxGroupsPerDimension = 65535;  // D3D11_CS_DISPATCH_MAX_THREAD_GROUPS_PER_DIMENSION
// One mip level and one layer: clears and copies treat a texture as a single 2D image.
constexpr VkImageSubresourceRange kWholeImage = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
constexpr VkImageSubresourceLayers kWholeLayer = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};

// Widens a half float given in the low 16 bits: one sign bit, five of exponent, ten of mantissa.
// For 0x3C00 the exponent is 15 and the mantissa 0, so 0x400 times 2 to the power 15 - 25 gives
// 1.0; 0xC000 has the sign set and exponent 16, giving -2.0.
float HalfToFloat(uint32_t half) {
  const uint32_t sign = (half >> 15) & 1, exponent = (half >> 10) & 0x1F, mantissa = half & 0x3FF;
  float magnitude;
  // Subnormals have no implied leading one: 0x0001 is 2 to the power -24. Zero also comes out of
  // this branch, with its sign applied at the end.
  if (exponent == 0)
    magnitude = std::ldexp(static_cast<float>(mantissa), -24);
  else if (exponent == 31)
    magnitude = mantissa ? NAN : INFINITY;
  else
    magnitude = std::ldexp(static_cast<float>(mantissa | 0x400), static_cast<int>(exponent) - 25);
  return sign ? -magnitude : magnitude;
}

// ClearUnorderedAccessViewUint copies the low bits of each value into its
// channel; Vulkan clears take channel values, so turn the bits into those.
VkClearColorValue ClearValue(ChannelKind kind, const UINT values[4]) {
  VkClearColorValue clear = {};
  for (int i = 0; i < 4; ++i) {
    switch (kind) {
      case ChannelKind::kInteger: clear.uint32[i] = values[i]; break;
      // The bits are copied, not converted: 0x3F800000 clears the channel to 1.0.
      case ChannelKind::kFloat32: std::memcpy(&clear.float32[i], &values[i], 4); break;
      case ChannelKind::kFloat16: clear.float32[i] = HalfToFloat(values[i] & 0xFFFF); break;
      case ChannelKind::kUnorm8:
        // Only the low eight bits count. 0x80 becomes 128 / 255, about 0.502, which storing as an
        // 8-bit channel turns back into 128, and 0x1FF counts as 255 and gives 1.0.
        clear.float32[i] = static_cast<float>(values[i] & 0xFF) / 255;
        break;
    }
  }
  return clear;
}

// A borrowed image takes part in copies only with the usage they need.
bool CopyAllowed(const Texture& texture, VkImageUsageFlags usage) {
  return !texture.borrowed() || (texture.borrowed()->usage & usage);
}

// Tells whether the CPU access flags permit a kind of map. It does not look at usage: Map itself
// decides which of the write kinds suit a dynamic or a staging resource.
bool AccessAllows(UINT cpuAccess, D3D11_MAP type) {
  const bool read = cpuAccess & D3D11_CPU_ACCESS_READ, write = cpuAccess & D3D11_CPU_ACCESS_WRITE;
  switch (type) {
    case D3D11_MAP_READ: return read;
    case D3D11_MAP_READ_WRITE: return read && write;
    case D3D11_MAP_WRITE:
    case D3D11_MAP_WRITE_DISCARD:
    case D3D11_MAP_WRITE_NO_OVERWRITE: return write;
  }
  // Reached by values outside the enumeration, which a caller can pass through a cast.
  return false;
}

}  // namespace

// Writes one descriptor for each binding the shader declares, from what is bound at this moment,
// so later changes to the slots leave recorded dispatches alone. The binding number gives the
// slot: constant buffers count from 0, resources from 10, samplers from 20 and unordered access
// views from 30. Binding 12 therefore reads resources_[2], and binding 31 reads uavs_[1].
void Context::PushDescriptors(VkCommandBuffer commands, const ComputeShader& shader) {
  const auto& bindings = shader.bindings();
  // The arrays start uninitialised; the loop fills the first bindings.size() entries and only
  // those are passed on.
  std::array<VkWriteDescriptorSet, 32> writes;  // the layout allows no more
  std::array<VkDescriptorBufferInfo, 32> buffers;
  std::array<VkDescriptorImageInfo, 32> images;
  // Vulkan requires offset 0 and VK_WHOLE_SIZE when the buffer is null.
  const VkDescriptorBufferInfo nullBuffer = {VK_NULL_HANDLE, 0, VK_WHOLE_SIZE};

  for (size_t i = 0; i < bindings.size(); ++i) {
    const ShaderBinding& binding = bindings[i];
    VkWriteDescriptorSet& write = writes[i];
    write = {VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET};
    write.dstBinding = binding.binding;
    write.descriptorCount = 1;
    write.descriptorType = binding.type;
    // Both pointers are set for every type, as Vulkan reads just the one the descriptor type calls
    // for. They may point into local arrays because the push consumes them while recording.
    write.pBufferInfo = &buffers[i];
    write.pImageInfo = &images[i];
    buffers[i] = nullBuffer;
    images[i] = {VK_NULL_HANDLE, VK_NULL_HANDLE, VK_IMAGE_LAYOUT_GENERAL};

    // Unbound or mismatched slots get null descriptors: reads give zero and
    // writes are dropped, as for unbound slots in D3D11.
    const bool isSrv = binding.binding >= 10 && binding.binding < 20;
    const ViewTarget* view = nullptr;
    if (isSrv && resources_[binding.binding - 10])
      view = &resources_[binding.binding - 10]->target();
    if (binding.binding >= 30 && uavs_[binding.binding - 30])
      view = &uavs_[binding.binding - 30]->target();

    switch (binding.type) {
      case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER:
        // UseForRecording is called only for buffers the shader declares, so a buffer that is
        // merely bound is not marked as used.
        if (Buffer* buffer = constantBuffers_[binding.binding].get();
            buffer && (buffer->desc().BindFlags & D3D11_BIND_CONSTANT_BUFFER))
          buffers[i] = {buffer->UseForRecording(), 0, buffer->desc().ByteWidth};
        break;
      case VK_DESCRIPTOR_TYPE_SAMPLER: {
        const SamplerState* sampler = samplers_[binding.binding - 20].get();
        // Vulkan has no null sampler descriptor, so an empty slot needs a real one.
        images[i].sampler = sampler ? sampler->handle() : core_.defaultSampler();
        break;
      }
      case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE:
      case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE:
        // The descriptor type comes from the shader. A buffer view bound where an image is
        // declared has no texture and keeps the null descriptor.
        if (view && view->texture) {
          // Runs before CmdDispatch is recorded, so the image belongs to the frame by the time the
          // shader uses it.
          TakeOver(*view->texture);
          images[i].imageView = view->imageView;
        }
        break;
      case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER:
        if (view && view->buffer)
          buffers[i] = {view->buffer->UseForRecording(), view->offset, view->range};
        break;
      default: break;
    }
  }
  // Pushed descriptors live in the command buffer, so there is no descriptor set to allocate or to
  // keep until the device is done.
  core_.vk().fn.CmdPushDescriptorSetKHR(commands, VK_PIPELINE_BIND_POINT_COMPUTE, shader.layout(),
                                        0, static_cast<uint32_t>(bindings.size()), writes.data());
}

void Context::Dispatch(UINT groupsX, UINT groupsY, UINT groupsZ) {
  const ComputeShader* shader = shader_.get();
  // Tested before BeginCommand, so a dispatch that does nothing opens no slot and records no
  // barrier.
  if (!shader || groupsX == 0 || groupsY == 0 || groupsZ == 0) return;
  if (groupsX > kMaxGroupsPerDimension || groupsY > kMaxGroupsPerDimension ||
      groupsZ > kMaxGroupsPerDimension)
    return;  // D3D11 drops it too
  VkCommandBuffer commands = BeginCommand();
  if (!commands) return;
  // Takes groupsX by address and can change it, so it must run after the limits are checked on the
  // caller's value and before CmdDispatch uses the result.
  const VkPipeline pipeline = shader->PipelineFor(&groupsX, groupsY, groupsZ);
  const VulkanFunctions& fn = core_.vk().fn;
  // Repeated dispatches with one pipeline skip the bind. This relies on boundPipeline_ being
  // cleared whenever recording moves to another command buffer.
  if (boundPipeline_ != pipeline) {
    fn.CmdBindPipeline(commands, VK_PIPELINE_BIND_POINT_COMPUTE, pipeline);
    boundPipeline_ = pipeline;
  }
  if (!shader->bindings().empty()) PushDescriptors(commands, *shader);
  fn.CmdDispatch(commands, groupsX, groupsY, groupsZ);
}

void Context::ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view, const UINT values[4]) {
  if (!view || !values) return;
  auto* uav = static_cast<UnorderedAccessView*>(view);
  const ViewTarget& target = uav->target();
  VkCommandBuffer commands = BeginCommand();
  if (!commands) return;
  if (target.buffer) {
    // Structured views take the first value for every 32-bit word.
    core_.vk().fn.CmdFillBuffer(commands, target.buffer->UseForRecording(), target.offset,
                                target.range, values[0]);
    return;
  }
  Texture& texture = *target.texture;
  // Vulkan allows clearing only images with transfer destination usage, which a borrowed image may
  // lack. The clear is then dropped before the image is taken over.
  if (texture.borrowed() && !(texture.borrowed()->usage & VK_IMAGE_USAGE_TRANSFER_DST_BIT)) return;
  TakeOver(texture);
  const VkClearColorValue clear = ClearValue(texture.format().channels, values);
  core_.vk().fn.CmdClearColorImage(commands, texture.image(), VK_IMAGE_LAYOUT_GENERAL, &clear, 1,
                                   &kWholeImage);
}

void Context::CopyResource(ID3D11Resource* destination, ID3D11Resource* source) {
  if (!destination || !source || destination == source) return;
  const D3D11_RESOURCE_DIMENSION dimension = DimensionOf(destination);
  if (dimension != DimensionOf(source)) return;
  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    Buffer& to = *AsBuffer(destination);
    Buffer& from = *AsBuffer(source);
    if (to.desc().ByteWidth != from.desc().ByteWidth || to.IsDynamic() ||
        to.desc().Usage == D3D11_USAGE_IMMUTABLE)
      return;  // D3D11 ignores copies between resources that do not match
    VkCommandBuffer commands = BeginCommand();
    if (!commands) return;
    const VkBufferCopy region = {0, 0, to.desc().ByteWidth};
    // A dynamic source gives its current version, so contents mapped with discard after this call
    // do not alter the copy.
    core_.vk().fn.CmdCopyBuffer(commands, from.UseForRecording(), to.UseForRecording(), 1, &region);
  } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    CopyTextures(destination, source);
  }
}

void Context::CopyTextures(ID3D11Resource* destination, ID3D11Resource* source) {
  const VulkanFunctions& fn = core_.vk().fn;
  Texture& to = *AsTexture(destination);
  Texture& from = *AsTexture(source);
  const D3D11_TEXTURE2D_DESC& a = to.desc();
  const D3D11_TEXTURE2D_DESC& b = from.desc();
  // Everything is compared before BeginCommand, so a refused copy records nothing. Equal size and
  // format also let the code below use one set of dimensions for both sides.
  if (a.Width != b.Width || a.Height != b.Height || a.Format != b.Format ||
      a.Usage == D3D11_USAGE_IMMUTABLE || !CopyAllowed(to, VK_IMAGE_USAGE_TRANSFER_DST_BIT) ||
      !CopyAllowed(from, VK_IMAGE_USAGE_TRANSFER_SRC_BIT))
    return;
  VkCommandBuffer commands = BeginCommand();
  if (!commands) return;
  TakeOver(to);
  TakeOver(from);
  VkBufferImageCopy linear = {};
  // Counted in texels, not bytes, so a staging texture's rows must lie exactly Width texels apart.
  linear.bufferRowLength = a.Width;
  linear.imageSubresource = kWholeLayer;
  linear.imageExtent = {a.Width, a.Height, 1};
  // A staging texture is a buffer and any other an image, so the two sides together choose among
  // four Vulkan copies.
  if (to.IsStaging() && from.IsStaging()) {
    // Multiplied in 64 bits: a pitch of 262,144 bytes times 16,384 rows is 2 to the power 32,
    // which would wrap to 0 in 32 bits.
    const VkBufferCopy region = {0, 0, VkDeviceSize{to.rowPitch()} * a.Height};
    fn.CmdCopyBuffer(commands, from.stagingBuffer(), to.stagingBuffer(), 1, &region);
  } else if (to.IsStaging()) {
    fn.CmdCopyImageToBuffer(commands, from.image(), VK_IMAGE_LAYOUT_GENERAL, to.stagingBuffer(), 1,
                            &linear);
  } else if (from.IsStaging()) {
    fn.CmdCopyBufferToImage(commands, from.stagingBuffer(), to.image(), VK_IMAGE_LAYOUT_GENERAL, 1,
                            &linear);
  } else {
    VkImageCopy region = {};
    region.srcSubresource = kWholeLayer;
    region.dstSubresource = kWholeLayer;
    region.extent = {a.Width, a.Height, 1};
    fn.CmdCopyImage(commands, from.image(), VK_IMAGE_LAYOUT_GENERAL, to.image(),
                    VK_IMAGE_LAYOUT_GENERAL, 1, &region);
  }
}

HRESULT Context::Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type, UINT flags,
                     D3D11_MAPPED_SUBRESOURCE* mapped) {
  if (!resource || !mapped || subresource != 0 || (flags & ~UINT{D3D11_MAP_FLAG_DO_NOT_WAIT}))
    return E_INVALIDARG;
  if (!MapAllowed()) return E_OUTOFMEMORY;
  const D3D11_RESOURCE_DIMENSION dimension = DimensionOf(resource);

  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    Buffer& buffer = *AsBuffer(resource);
    const D3D11_BUFFER_DESC& desc = buffer.desc();
    // A buffer can be mapped once at a time; a second Map fails until Unmap clears the flag.
    if (buffer.mapped || !AccessAllows(desc.CPUAccessFlags, type)) return E_INVALIDARG;
    const bool discard = type == D3D11_MAP_WRITE_DISCARD;
    const bool noOverwrite = type == D3D11_MAP_WRITE_NO_OVERWRITE;
    void* data = nullptr;
    if (desc.Usage == D3D11_USAGE_DYNAMIC) {
      // Unmap has to record the upload into a frame. Refusing here tells the caller at once, where
      // Unmap could only drop the data silently.
      if (buffer.UploadsThroughCommands() && !RecordingFrame()) return DXGI_ERROR_INVALID_CALL;
      if (discard) {
        const HRESULT result = buffer.MapDiscard(&data);
        // Returns with mapped still false, so the caller can try again and owes no Unmap.
        if (FAILED(result)) return result;
      } else if (noOverwrite) {
        // Hands out the current contents without a new version or a wait. Recorded work may still
        // read them, so the caller must leave the bytes it uses alone, as NO_OVERWRITE promises.
        data = buffer.MapInPlace();
      } else {
        return E_INVALIDARG;
      }
    } else {  // staging: the only other usage with CPU access
      if (discard || noOverwrite) return E_INVALIDARG;
      // Maps for writing wait as well, because submitted copies may still be reading the staging
      // memory.
      const HRESULT result = WaitForDevice(flags);
      if (FAILED(result)) return result;
      data = buffer.MapInPlace();
    }
    // Set only once nothing can fail any more. A buffer has no rows or slices, so both pitches are
    // its full size.
    buffer.mapped = true;
    *mapped = {data, desc.ByteWidth, desc.ByteWidth};
    return S_OK;
  }

  if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    Texture& texture = *AsTexture(resource);
    // Staging textures are the only ones that can be mapped, and the discard and no-overwrite
    // kinds belong to dynamic resources.
    if (texture.mapped || !texture.IsStaging() ||
        !AccessAllows(texture.desc().CPUAccessFlags, type) || type == D3D11_MAP_WRITE_DISCARD ||
        type == D3D11_MAP_WRITE_NO_OVERWRITE)
      return E_INVALIDARG;
    const HRESULT result = WaitForDevice(flags);
    if (FAILED(result)) return result;
    texture.mapped = true;
    *mapped = {texture.stagingMemory(), texture.rowPitch(),
               texture.rowPitch() * texture.desc().Height};
    return S_OK;
  }
  return E_INVALIDARG;
}

void Context::Unmap(ID3D11Resource* resource, UINT subresource) {
  if (!resource || subresource != 0) return;
  const D3D11_RESOURCE_DIMENSION dimension = DimensionOf(resource);
  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    Buffer& buffer = *AsBuffer(resource);
    // An Unmap without a matching Map is ignored, so it cannot switch versions or record an
    // upload.
    if (!buffer.mapped) return;
    buffer.Unmap();
    buffer.mapped = false;
    // A buffer with versions needs no command here: the next UseForRecording picks up the version
    // Unmap made current.
    if (!buffer.UploadsThroughCommands()) return;
    // The frame may have ended since Map. BeginCommand then returns null and the upload is
    // dropped.
    if (VkCommandBuffer commands = BeginCommand()) buffer.RecordUpload(commands);
  } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    // Maps of a staging texture point straight at its memory, so there is nothing to copy and only
    // the flag changes.
    AsTexture(resource)->mapped = false;
  }
}

}  // namespace d3d11vk
