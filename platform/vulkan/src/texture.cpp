/*
 * Makes textures in one of three forms: an optimally tiled image, a mapped buffer for staging, or
 * a wrapper around a renderer's image. Creation has two phases: the constructor only stores the
 * description, then Initialize allocates and fills the memory, and a failure there releases the
 * half-built object. The destructor passes owned memory to Core::Retire, while a borrowed texture
 * is handed back and unregistered instead. An image is cleared or uploaded before Create returns
 * it.
 */
#include "texture.h"

#include <cstring>

#include "context.h"
#include "desc_checks.h"
#include "vk_result.h"

namespace d3d11vk {
namespace {

// One colour mip level and one layer, which is all an image made here has.
constexpr VkImageSubresourceRange kWholeImage = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};

bool DeviceSupports(const VulkanHandles& vk, const D3D11_TEXTURE2D_DESC& desc,
                    const FormatInfo& format) {
  if (desc.Usage == D3D11_USAGE_STAGING) return true;  // a plain buffer
  VkFormatProperties properties;
  vk.fn.GetPhysicalDeviceFormatProperties(vk.physicalDevice, format.vkFormat, &properties);
  // Both transfer features are needed whatever the bind flags, since InitializeImage asks for both
  // usages on every image and fills it with a transfer.
  VkFormatFeatureFlags needed =
      VK_FORMAT_FEATURE_TRANSFER_SRC_BIT | VK_FORMAT_FEATURE_TRANSFER_DST_BIT;
  if (desc.BindFlags & D3D11_BIND_SHADER_RESOURCE) needed |= VK_FORMAT_FEATURE_SAMPLED_IMAGE_BIT;
  if (desc.BindFlags & D3D11_BIND_UNORDERED_ACCESS) needed |= VK_FORMAT_FEATURE_STORAGE_IMAGE_BIT;
  return (properties.optimalTilingFeatures & needed) == needed;
}

}  // namespace

HRESULT Texture::Create(std::shared_ptr<Core> core, const D3D11_TEXTURE2D_DESC* desc,
                        const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Texture2D** out) {
  // Cleared first, so that every failure below leaves the caller a null pointer.
  if (out) *out = nullptr;
  if (!desc || !IsValidTexture2DDesc(*desc, initialData)) return E_INVALIDARG;
  // The dereference relies on the description check above having refused formats that FindFormat
  // does not know.
  const FormatInfo& format = *FindFormat(desc->Format);
  if (!DeviceSupports(core->vk(), *desc, format)) return E_INVALIDARG;
  // A null out asks only whether the description is valid, and D3D11 answers that with S_FALSE.
  // Nothing has been allocated by then.
  if (!out) return S_FALSE;
  Texture* texture = new Texture(std::move(core), *desc, format);
  const HRESULT result = texture->Initialize(initialData);
  if (FAILED(result)) {
    // Destruction goes through the destructor, which retires whatever Initialize had made before
    // it failed.
    texture->Release();
    return result;
  }
  *out = texture;
  return S_OK;
}

HRESULT Texture::CreateBorrowed(std::shared_ptr<Core> core, const BorrowedImage& image,
                                ID3D11Texture2D** out) {
  *out = nullptr;
  const DXGI_FORMAT dxgi = FindDxgiFormat(image.format);
  if (dxgi == DXGI_FORMAT_UNKNOWN) return E_INVALIDARG;
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = image.width;
  desc.Height = image.height;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = dxgi;
  desc.SampleDesc = {1, 0};
  desc.Usage = D3D11_USAGE_DEFAULT;
  // The bind flags come from the image's real usage, so a view can be made only for what the
  // renderer created the image to do.
  if (image.usage & VK_IMAGE_USAGE_SAMPLED_BIT) desc.BindFlags |= D3D11_BIND_SHADER_RESOURCE;
  if (image.usage & VK_IMAGE_USAGE_STORAGE_BIT) desc.BindFlags |= D3D11_BIND_UNORDERED_ACCESS;
  // The core is copied rather than moved because it is needed again to register the texture below.
  auto* texture = new Texture(core, desc, *FindFormat(dxgi));
  texture->image_.image = image.image;
  // This marks the texture as borrowed: from here on the destructor takes the path that destroys
  // no Vulkan object.
  texture->borrowed_ = image;
  core->AddBorrowedTexture(texture);
  *out = texture;
  return S_OK;
}

Texture::Texture(std::shared_ptr<Core> core, const D3D11_TEXTURE2D_DESC& desc,
                 const FormatInfo& format)
    : DeviceChild(std::move(core)), desc_(desc), format_(format) {}

Texture::~Texture() {
  if (borrowed_) {
    // Released within a frame that took its image over: hand it back now,
    // since the end of the frame no longer sees it.
    core_->d3dContext().HandBack(*this);
    core_->RemoveBorrowedTexture(this);
    return;  // the image is the renderer's
  }
  // The handles are copied because the callback may run after this object is gone. At most one of
  // the two is filled in, depending on whether the texture is staging.
  ImageMemory image = image_;
  BufferMemory staging = staging_;
  core_->Retire([image, staging](const VulkanHandles& vk) mutable {
    DestroyImageMemory(vk, &image);
    DestroyBufferMemory(vk, &staging);
  });
}

// Rows are packed tightly in the destination but may be padded in the source. With 3 texels of 4
// bytes and a SysMemPitch of 16, row 2 is read at byte 32 and written at byte 24. Only rowPitch()
// bytes are copied for each row, so source padding is not read, and the size_t products keep large
// offsets from wrapping at 32 bits.
void Texture::CopyRows(const D3D11_SUBRESOURCE_DATA& initialData, void* destination) const {
  const auto* source = static_cast<const uint8_t*>(initialData.pSysMem);
  auto* target = static_cast<uint8_t*>(destination);
  for (uint32_t y = 0; y < desc_.Height; ++y)
    std::memcpy(target + size_t{y} * rowPitch(), source + size_t{y} * initialData.SysMemPitch,
                rowPitch());
}

HRESULT Texture::Initialize(const D3D11_SUBRESOURCE_DATA* initialData) {
  if (!IsStaging()) return InitializeImage(initialData);
  // Widened before multiplying, as pitch times height can exceed 32 bits.
  const VkDeviceSize size = VkDeviceSize{rowPitch()} * desc_.Height;
  const VkResult result = CreateBufferMemory(
      core_->vk(), size, VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT,
      MemoryUse::kReadback, &staging_);
  if (result != VK_SUCCESS) return ToHresult(result);
  if (initialData)
    CopyRows(*initialData, staging_.mapped);
  else
    std::memset(staging_.mapped, 0, size);
  return S_OK;
}

HRESULT Texture::InitializeImage(const D3D11_SUBRESOURCE_DATA* initialData) {
  VkImageCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_CREATE_INFO};
  info.imageType = VK_IMAGE_TYPE_2D;
  info.format = format_.vkFormat;
  info.extent = {desc_.Width, desc_.Height, 1};
  info.mipLevels = 1;
  info.arrayLayers = 1;
  info.samples = VK_SAMPLE_COUNT_1_BIT;
  info.tiling = VK_IMAGE_TILING_OPTIMAL;
  info.usage = VK_IMAGE_USAGE_TRANSFER_SRC_BIT | VK_IMAGE_USAGE_TRANSFER_DST_BIT;
  if (desc_.BindFlags & D3D11_BIND_SHADER_RESOURCE) info.usage |= VK_IMAGE_USAGE_SAMPLED_BIT;
  if (desc_.BindFlags & D3D11_BIND_UNORDERED_ACCESS) info.usage |= VK_IMAGE_USAGE_STORAGE_BIT;
  info.sharingMode = VK_SHARING_MODE_EXCLUSIVE;
  info.initialLayout = VK_IMAGE_LAYOUT_UNDEFINED;
  VkResult result = CreateImageMemory(core_->vk(), info, &image_);
  if (result != VK_SUCCESS) return ToHresult(result);

  // Without initial data this stays empty, and its null buffer selects the clear in the commands
  // below.
  BufferMemory upload;
  if (initialData) {
    result = CreateBufferMemory(core_->vk(), VkDeviceSize{rowPitch()} * desc_.Height,
                                VK_BUFFER_USAGE_TRANSFER_SRC_BIT, MemoryUse::kUpload, &upload);
    if (result != VK_SUCCESS) return ToHresult(result);
    CopyRows(*initialData, upload.mapped);
  }

  // Into GENERAL for good, then the initial contents or zeros (not promised
  // by D3D11, but every run then starts from the same bits).
  const VulkanFunctions* fn = &core_->vk().fn;
  const VkImage image = image_.image;
  const VkBuffer uploadBuffer = upload.buffer;
  const VkExtent3D extent = {desc_.Width, desc_.Height, 1};
  result = core_->RunNow([fn, image, uploadBuffer, extent](VkCommandBuffer commands) {
    VkImageMemoryBarrier toGeneral = {VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    toGeneral.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    // UNDEFINED lets the driver discard the old contents, which costs nothing because the copy or
    // clear that follows writes every texel. There is no earlier access to wait for, so the source
    // access mask stays 0.
    toGeneral.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    toGeneral.newLayout = VK_IMAGE_LAYOUT_GENERAL;
    toGeneral.srcQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toGeneral.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    toGeneral.image = image;
    toGeneral.subresourceRange = kWholeImage;
    fn->CmdPipelineBarrier(commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT,
                           VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr, 0, nullptr, 1,
                           &toGeneral);
    if (uploadBuffer) {
      // A bufferRowLength and bufferImageHeight of zero mean tightly packed rows, which is the
      // layout CopyRows wrote.
      VkBufferImageCopy region = {};
      region.imageSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
      region.imageExtent = extent;
      fn->CmdCopyBufferToImage(commands, uploadBuffer, image, VK_IMAGE_LAYOUT_GENERAL, 1, &region);
    } else {
      const VkClearColorValue zero = {};
      fn->CmdClearColorImage(commands, image, VK_IMAGE_LAYOUT_GENERAL, &zero, 1, &kWholeImage);
    }
  });
  // Called before the result is looked at, so the upload buffer is given up whether or not the run
  // succeeded.
  core_->DestroyAfterRun(upload);
  return ToHresult(result);
}

void Texture::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  if (dimension) *dimension = D3D11_RESOURCE_DIMENSION_TEXTURE2D;
}

void Texture::GetDesc(D3D11_TEXTURE2D_DESC* desc) {
  if (desc) *desc = desc_;
}

std::vector<VulkanObject> Texture::VulkanObjects() const {
  std::vector<VulkanObject> objects;
  AppendVulkanObjects(image_, &objects);
  AppendVulkanObjects(staging_, &objects);
  return objects;
}

}  // namespace d3d11vk
