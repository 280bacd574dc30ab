/*
 * Builds shader resource and unordered access views over structured buffers and 2D textures. Both
 * Create methods follow the same path: fill in a default description, let the caller's replace it,
 * check it against the resource, then build the view and let Finish attach an image view. A buffer
 * view needs no Vulkan object, only the buffer, offset and range kept in its ViewTarget. The
 * destructors retire the image view unless it belongs to a borrowed texture.
 */
#include "views.h"

#include "buffer.h"
#include "resource_dimension.h"
#include "texture.h"
#include "vk_result.h"

namespace d3d11vk {
namespace {

// Whole elements only: 100 bytes with a stride of 16 give 6. A buffer without a stride gives 0,
// which BufferTarget refuses as an empty range.
UINT ElementCount(const D3D11_BUFFER_DESC& desc) {
  return desc.StructureByteStride ? desc.ByteWidth / desc.StructureByteStride : 0;
}

// A range of elements of a structured buffer with `bindFlag`; false when the
// buffer cannot be viewed so.
bool BufferTarget(const Core& core, Buffer& buffer, UINT bindFlag, UINT first, UINT count,
                  ViewTarget* target) {
  const D3D11_BUFFER_DESC& desc = buffer.desc();
  if (!(desc.BindFlags & bindFlag) || !(desc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED))
    return false;
  // The sum is taken in 64 bits; in 32 bits, first 0xFFFFFFFF with count 2 would wrap to 1 and
  // pass.
  if (count == 0 || uint64_t{first} + count > ElementCount(desc)) return false;
  const VkPhysicalDeviceLimits& limits = core.vk().properties.limits;
  target->buffer = &buffer;
  // D3D11 counts in elements, Vulkan in bytes: first 4 and count 8 with stride 16 give offset 64
  // and range 128.
  target->offset = VkDeviceSize{first} * desc.StructureByteStride;
  target->range = VkDeviceSize{count} * desc.StructureByteStride;
  // A range that D3D11 would accept can still fail on the device's limits. With an alignment of 64
  // and a stride of 16, a view may start at element 4 (byte 64) but not at element 3 (byte 48).
  return target->offset % limits.minStorageBufferOffsetAlignment == 0 &&
         target->range <= limits.maxStorageBufferRange;
}

// The view must use exactly the texture's own format; reading the texels as another format is
// refused.
bool TextureFits(Texture& texture, UINT bindFlag, DXGI_FORMAT format) {
  return (texture.desc().BindFlags & bindFlag) && format == texture.desc().Format;
}

VkResult CreateImageView(Core& core, Texture& texture, ViewTarget* target) {
  VkImageViewCreateInfo info = {VK_STRUCTURE_TYPE_IMAGE_VIEW_CREATE_INFO};
  info.image = texture.image();
  info.viewType = VK_IMAGE_VIEW_TYPE_2D;
  info.format = texture.format().vkFormat;
  info.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
  // A refused allocation is reported as an ordinary Vulkan failure, so callers have a single error
  // path.
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  const VulkanHandles& vk = core.vk();
  return vk.fn.CreateImageView(vk.device, &info, vk.allocator, &target->imageView);
}

std::vector<VulkanObject> ObjectsOf(const ViewTarget& target) {
  std::vector<VulkanObject> objects;
  AppendVulkanObject(VK_OBJECT_TYPE_IMAGE_VIEW, target.imageView, &objects);
  return objects;
}

void RetireImageView(Core& core, const ViewTarget& target) {
  // The renderer made this view along with its image, so destroying it here would take it away
  // from its owner.
  if (target.texture && target.texture->borrowed()) return;  // the renderer's
  // The handle is copied out because the callback can outlive the target, which is a member of the
  // view being destroyed.
  const VkImageView view = target.imageView;
  if (view)
    core.Retire(
        [view](const VulkanHandles& vk) { vk.fn.DestroyImageView(vk.device, view, vk.allocator); });
}

// Gives a new view its image view, if it shows a texture, and hands it out;
// releases it on failure.
template <typename View, typename Interface>
HRESULT Finish(View* view, Texture* texture, ViewTarget* target, Interface** out) {
  // Set before anything can fail, since the view's destructor looks at it to tell a borrowed image
  // view from an owned one.
  target->texture = texture;
  if (texture && texture->borrowed()) {
    // The renderer's view is used as it is, and no new one is created.
    target->imageView = texture->borrowed()->view;
  } else if (texture) {
    const VkResult result = CreateImageView(view->core(), *texture, target);
    if (result != VK_SUCCESS) {
      // The caller never receives this view, so the reference from its creation is dropped here.
      view->Release();
      return ToHresult(result);
    }
  }
  *out = view;
  return S_OK;
}

}  // namespace

// ---- Shader resource views ----------------------------------------------------

HRESULT ShaderResourceView::Create(std::shared_ptr<Core> core, ID3D11Resource* resource,
                                   const D3D11_SHADER_RESOURCE_VIEW_DESC* descIn,
                                   ID3D11ShaderResourceView** out) {
  // Cleared ahead of the checks, so a refused call never leaves a stale pointer behind.
  if (out) *out = nullptr;
  if (!resource) return E_INVALIDARG;
  const D3D11_RESOURCE_DIMENSION dimension = DimensionOf(resource);
  D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
  ViewTarget target;
  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    Buffer& buffer = *AsBuffer(resource);
    desc.Format = DXGI_FORMAT_UNKNOWN;
    desc.ViewDimension = D3D11_SRV_DIMENSION_BUFFER;
    desc.Buffer.FirstElement = 0;
    // The default covers the whole buffer, from the first element to the last.
    desc.Buffer.NumElements = ElementCount(buffer.desc());
    // The caller's description replaces the defaults entirely; fields are not merged, so an unset
    // field is checked as it stands.
    if (descIn) desc = *descIn;
    if (desc.ViewDimension != D3D11_SRV_DIMENSION_BUFFER || desc.Format != DXGI_FORMAT_UNKNOWN ||
        !BufferTarget(*core, buffer, D3D11_BIND_SHADER_RESOURCE, desc.Buffer.FirstElement,
                      desc.Buffer.NumElements, &target))
      return E_INVALIDARG;
  } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    Texture& texture = *AsTexture(resource);
    desc.Format = texture.desc().Format;
    desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
    desc.Texture2D = {0, 1};
    if (descIn) desc = *descIn;
    // A count of -1 asks for all levels from the most detailed one. Textures here have one level,
    // so 1 and -1 name the same view.
    const bool allMips = desc.Texture2D.MipLevels == 1 || desc.Texture2D.MipLevels == UINT(-1);
    if (desc.ViewDimension != D3D11_SRV_DIMENSION_TEXTURE2D ||
        desc.Texture2D.MostDetailedMip != 0 || !allMips ||
        !TextureFits(texture, D3D11_BIND_SHADER_RESOURCE, desc.Format))
      return E_INVALIDARG;
  } else {
    return E_INVALIDARG;
  }
  // The arguments have passed every check, and without an out pointer that is all the caller
  // wanted to know.
  if (!out) return S_FALSE;
  auto* view = new ShaderResourceView(std::move(core), resource, desc);
  view->target_ = target;
  Texture* texture =
      dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? AsTexture(resource) : nullptr;
  // Finish gets the view's own target rather than the local copy, because the destructor reads
  // target_ to find the image view to retire.
  return Finish(view, texture, &view->target_, out);
}

ShaderResourceView::ShaderResourceView(std::shared_ptr<Core> core, ID3D11Resource* resource,
                                       const D3D11_SHADER_RESOURCE_VIEW_DESC& desc)
    : DeviceChild(std::move(core)), resource_(resource), desc_(desc) {}

ShaderResourceView::~ShaderResourceView() {
  // The body runs before resource_ is destroyed, so the texture that the target points to can
  // still be asked whether it is borrowed.
  RetireImageView(*core_, target_);
}

void ShaderResourceView::GetResource(ID3D11Resource** resource) {
  if (!resource) return;
  // By COM rules the returned pointer carries its own reference, which the caller must release.
  resource_->AddRef();
  *resource = resource_.get();
}

void ShaderResourceView::GetDesc(D3D11_SHADER_RESOURCE_VIEW_DESC* desc) {
  if (desc) *desc = desc_;
}

std::vector<VulkanObject> ShaderResourceView::VulkanObjects() const {
  return ObjectsOf(target_);
}

// ---- Unordered access views ---------------------------------------------------

HRESULT UnorderedAccessView::Create(std::shared_ptr<Core> core, ID3D11Resource* resource,
                                    const D3D11_UNORDERED_ACCESS_VIEW_DESC* descIn,
                                    ID3D11UnorderedAccessView** out) {
  // Cleared first, as for shader resource views, so failures return null.
  if (out) *out = nullptr;
  if (!resource) return E_INVALIDARG;
  const D3D11_RESOURCE_DIMENSION dimension = DimensionOf(resource);
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
  ViewTarget target;
  if (dimension == D3D11_RESOURCE_DIMENSION_BUFFER) {
    Buffer& buffer = *AsBuffer(resource);
    desc.Format = DXGI_FORMAT_UNKNOWN;
    desc.ViewDimension = D3D11_UAV_DIMENSION_BUFFER;
    // The fields are the first element, the element count and the flags, so the default is the
    // whole buffer with no special access.
    desc.Buffer = {0, ElementCount(buffer.desc()), 0};
    if (descIn) desc = *descIn;
    // Append, counter and raw views are not implemented.
    if (desc.ViewDimension != D3D11_UAV_DIMENSION_BUFFER || desc.Format != DXGI_FORMAT_UNKNOWN ||
        desc.Buffer.Flags != 0 ||
        !BufferTarget(*core, buffer, D3D11_BIND_UNORDERED_ACCESS, desc.Buffer.FirstElement,
                      desc.Buffer.NumElements, &target))
      return E_INVALIDARG;
  } else if (dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D) {
    Texture& texture = *AsTexture(resource);
    desc.Format = texture.desc().Format;
    desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
    // Slice 0 is the only mip level a texture has, so any other value is refused below.
    desc.Texture2D.MipSlice = 0;
    if (descIn) desc = *descIn;
    if (desc.ViewDimension != D3D11_UAV_DIMENSION_TEXTURE2D || desc.Texture2D.MipSlice != 0 ||
        !TextureFits(texture, D3D11_BIND_UNORDERED_ACCESS, desc.Format))
      return E_INVALIDARG;
  } else {
    return E_INVALIDARG;
  }
  // All validation is done by this point, and a null out ends the call before a view is allocated.
  if (!out) return S_FALSE;
  auto* view = new UnorderedAccessView(std::move(core), resource, desc);
  // The buffer range found above is copied in first; Finish then adds the texture and its image
  // view, which stay null for a buffer.
  view->target_ = target;
  Texture* texture =
      dimension == D3D11_RESOURCE_DIMENSION_TEXTURE2D ? AsTexture(resource) : nullptr;
  return Finish(view, texture, &view->target_, out);
}

UnorderedAccessView::UnorderedAccessView(std::shared_ptr<Core> core, ID3D11Resource* resource,
                                         const D3D11_UNORDERED_ACCESS_VIEW_DESC& desc)
    : DeviceChild(std::move(core)), resource_(resource), desc_(desc) {}

UnorderedAccessView::~UnorderedAccessView() {
  // The target's texture is still held by resource_ here, since members are destroyed only after
  // this body.
  RetireImageView(*core_, target_);
}

void UnorderedAccessView::GetResource(ID3D11Resource** resource) {
  if (!resource) return;
  // The caller receives a reference of its own, separate from the one that the view keeps.
  resource_->AddRef();
  *resource = resource_.get();
}

void UnorderedAccessView::GetDesc(D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) {
  if (desc) *desc = desc_;
}

std::vector<VulkanObject> UnorderedAccessView::VulkanObjects() const {
  // A buffer view has no image view, so the handle passed on for it is null.
  return ObjectsOf(target_);
}

}  // namespace d3d11vk
