/*
 * Keeps a buffer as a list of versions, each with its own Vulkan buffer and memory, so a
 * discarding map can hand out memory the device is not using. MapDiscard picks or adds a version,
 * Unmap makes it current, and UseForRecording stamps the current one with the epoch that uses it.
 * Where UploadsThroughCommands holds, maps write a CPU shadow instead, and RecordUpload puts its
 * bytes into the command buffer.
 */
#include "buffer.h"

#include <algorithm>
#include <cstring>

#include "context.h"
#include "desc_checks.h"
#include "vk_result.h"

namespace d3d11vk {
namespace {

// A renderer that uploads without ever flushing would otherwise grow the
// versions without bound; past this many the recorded work is submitted and
// waited for, which frees all but the current one.
constexpr size_t kMaxVersions = 64;

VkBufferUsageFlags UsageFor(const D3D11_BUFFER_DESC& desc) {
  VkBufferUsageFlags usage = VK_BUFFER_USAGE_TRANSFER_SRC_BIT | VK_BUFFER_USAGE_TRANSFER_DST_BIT;
  if (desc.BindFlags & D3D11_BIND_CONSTANT_BUFFER) usage |= VK_BUFFER_USAGE_UNIFORM_BUFFER_BIT;
  // Both kinds of binding get the same usage, since shader resource views of buffers are bound as
  // storage buffers too.
  if (desc.BindFlags & (D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS))
    usage |= VK_BUFFER_USAGE_STORAGE_BUFFER_BIT;
  return usage;
}

// vkCmdUpdateBuffer takes at most this many bytes at a time.
constexpr VkDeviceSize kUpdateBytes = 65536;

MemoryUse MemoryFor(D3D11_USAGE usage, bool borrowed) {
  switch (usage) {
    case D3D11_USAGE_DYNAMIC: return borrowed ? MemoryUse::kDevice : MemoryUse::kUpload;
    case D3D11_USAGE_STAGING: return MemoryUse::kReadback;
    default: return MemoryUse::kDevice;
  }
}

}  // namespace

HRESULT Buffer::Create(std::shared_ptr<Core> core, const D3D11_BUFFER_DESC* desc,
                       const D3D11_SUBRESOURCE_DATA* initialData, ID3D11Buffer** out) {
  if (out) *out = nullptr;
  if (!desc || !IsValidBufferDesc(*desc, initialData)) return E_INVALIDARG;
  if (!out) return S_FALSE;  // D3D11's way of asking only whether the desc is valid
  Buffer* buffer = new Buffer(std::move(core), *desc);
  const HRESULT result = buffer->Initialize(initialData);
  if (FAILED(result)) {
    // The destructor then retires any version that Initialize had already made.
    buffer->Release();
    return result;
  }
  *out = buffer;
  return S_OK;
}

Buffer::Buffer(std::shared_ptr<Core> core, const D3D11_BUFFER_DESC& desc)
    : DeviceChild(std::move(core)), desc_(desc) {}

Buffer::~Buffer() {
  for (Version& version : versions_) {
    // The lambda captures a copy of the handles, as it may run after this buffer is gone.
    BufferMemory memory = version.memory;
    core_->Retire([memory](const VulkanHandles& vk) mutable { DestroyBufferMemory(vk, &memory); });
  }
}

VkResult Buffer::AddVersion() {
  Version version;
  const VkResult result =
      CreateBufferMemory(core_->vk(), desc_.ByteWidth, UsageFor(desc_),
                         MemoryFor(desc_.Usage, core_->vk().borrowed), &version.memory);
  if (result != VK_SUCCESS) return result;
  // Added only once its memory exists, so a failed creation leaves the list as it was.
  versions_.push_back(version);
  // A version made by a Map after the buffer was named carries the name too.
  std::vector<VulkanObject> objects;
  AppendVulkanObjects(version.memory, &objects);
  NameNewVulkanObjects(core_->vk(), objects);
  return VK_SUCCESS;
}

HRESULT Buffer::Initialize(const D3D11_SUBRESOURCE_DATA* initialData) {
  VkResult result = AddVersion();
  if (result != VK_SUCCESS) return ToHresult(result);
  if (UploadsThroughCommands()) {
    const auto* initial = initialData ? static_cast<const uint8_t*>(initialData->pSysMem) : nullptr;
    // The shadow always holds ByteWidth bytes, zeros without initial data, because RecordUpload
    // sends all of it.
    shadow_.assign(desc_.ByteWidth, 0);
    if (initial) shadow_.assign(initial, initial + desc_.ByteWidth);
  }
  const BufferMemory& memory = versions_[0].memory;
  // Mapped memory is written directly; no command has used the new buffer yet, so there is nothing
  // to wait for.
  if (memory.mapped) {
    if (initialData)
      std::memcpy(memory.mapped, initialData->pSysMem, desc_.ByteWidth);
    else
      std::memset(memory.mapped, 0, desc_.ByteWidth);
    return S_OK;
  }

  // Device memory: zero it, or fill it through a staging copy. Zeroing is
  // not promised by D3D11 but makes every run start from the same bits.
  const VulkanFunctions* fn = &core_->vk().fn;
  const VkBuffer buffer = memory.buffer;
  if (!initialData) {
    result = core_->RunNow([fn, buffer](VkCommandBuffer commands) {
      fn->CmdFillBuffer(commands, buffer, 0, VK_WHOLE_SIZE, 0);
    });
    return ToHresult(result);
  }
  BufferMemory staging;
  result = CreateBufferMemory(core_->vk(), desc_.ByteWidth, VK_BUFFER_USAGE_TRANSFER_SRC_BIT,
                              MemoryUse::kUpload, &staging);
  if (result != VK_SUCCESS) return ToHresult(result);
  std::memcpy(staging.mapped, initialData->pSysMem, desc_.ByteWidth);
  const VkBufferCopy region = {0, 0, desc_.ByteWidth};
  result = core_->RunNow([fn, buffer, source = staging.buffer, region](VkCommandBuffer commands) {
    fn->CmdCopyBuffer(commands, source, buffer, 1, &region);
  });
  // Handed to the core whether or not the run succeeded, so neither outcome has to free it here.
  core_->DestroyAfterRun(staging);
  return ToHresult(result);
}

void Buffer::GetType(D3D11_RESOURCE_DIMENSION* dimension) {
  if (dimension) *dimension = D3D11_RESOURCE_DIMENSION_BUFFER;
}

void Buffer::GetDesc(D3D11_BUFFER_DESC* desc) {
  if (desc) *desc = desc_;
}

std::vector<VulkanObject> Buffer::VulkanObjects() const {
  std::vector<VulkanObject> objects;
  for (const Version& version : versions_) AppendVulkanObjects(version.memory, &objects);
  return objects;
}

VkBuffer Buffer::UseForRecording() {
  Version& version = versions_[current_];
  // MapDiscard reads this stamp to tell whether a version is idle. Fetch the handle anew for each
  // recording: one kept across a discard names the old version.
  if (IsDynamic()) version.lastUseEpoch = core_->recordingEpoch();
  return version.memory.buffer;
}

HRESULT Buffer::MapDiscard(void** data) {
  if (UploadsThroughCommands()) {
    *data = shadow_.data();
    return S_OK;
  }
  if (versions_.size() >= kMaxVersions) core_->d3dContext().SubmitAndWait();
  for (size_t i = 0; i < versions_.size(); ++i) {
    // The current version is passed over even when idle. With versions 0 to 2, current 1 and only
    // version 0 still in use, version 2 is handed out.
    if (i != current_ && core_->EpochDone(versions_[i].lastUseEpoch)) {
      discardTarget_ = i;
      *data = versions_[i].memory.mapped;
      return S_OK;
    }
  }
  const VkResult result = AddVersion();
  if (result != VK_SUCCESS) return ToHresult(result);
  // Only the target changes here; recording keeps using the current version until Unmap.
  discardTarget_ = versions_.size() - 1;
  *data = versions_.back().memory.mapped;
  return S_OK;
}

void* Buffer::MapInPlace() {
  if (UploadsThroughCommands()) return shadow_.data();
  // Makes the next Unmap keep the same version. Nothing here waits for the device, so the caller
  // must not overwrite bytes that pending commands read.
  discardTarget_ = current_;
  return versions_[current_].memory.mapped;
}

void Buffer::Unmap() {
  // Buffers with a shadow stay on their single version, as their discards never add one.
  if (IsDynamic() && !UploadsThroughCommands()) current_ = discardTarget_;
}

void Buffer::RecordUpload(VkCommandBuffer commands) {
  const VulkanFunctions& fn = core_->vk().fn;
  const VkBuffer buffer = UseForRecording();
  for (VkDeviceSize offset = 0; offset < shadow_.size(); offset += kUpdateBytes) {
    // The last piece is whatever remains: 150000 bytes go as 65536, 65536 and 18928. Vulkan copies
    // the data while recording, so the shadow may be written again afterwards.
    const VkDeviceSize bytes = std::min<VkDeviceSize>(kUpdateBytes, shadow_.size() - offset);
    fn.CmdUpdateBuffer(commands, buffer, offset, bytes, shadow_.data() + offset);
  }
}

}  // namespace d3d11vk
