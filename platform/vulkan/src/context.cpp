/*
 * Implements a D3D11 immediate context by recording commands into Vulkan command buffers. The CS
 * setters only store bindings in slots; BeginCommand supplies the command buffer to record into,
 * with a barrier that orders the new command after the earlier ones. On a device of the layer's
 * own, command buffers rotate through a ring of slots: the first command opens one, Submit closes
 * it and moves on, and a slot is reused only after its earlier submission has completed. On a
 * borrowed device commands go into the renderer's buffer between BeginFrame and EndFrame, and
 * waiting becomes a check that the frames are done.
 */
#include "context.h"

#include "buffer.h"
#include "core.h"
#include "counters.h"
#include "creations_refused.h"
#include "sampler.h"
#include "shader.h"
#include "texture.h"
#include "views.h"

namespace d3d11vk {
namespace {

// Binds views or buffers to D3D11 slots; like D3D11, a range that does not
// fit the slots changes nothing.
template <typename Slot, typename Interface>
void SetSlots(Slot* slots, UINT slotCount, UINT start, UINT count, Interface* const* objects) {
  // Subtracting instead of adding start and count keeps a huge count from wrapping around. With 8
  // slots, start 6 and count 3, 3 > 8 - 6 holds and nothing is bound; the first test keeps the
  // subtraction from going below zero.
  if (start >= slotCount || count > slotCount - start) return;
  for (UINT i = 0; i < count; ++i) {
    // A null array unbinds the whole range, and a null element unbinds its own slot.
    Interface* object = objects ? objects[i] : nullptr;
    // The downcast is unchecked, so the object must be one this layer created.
    slots[start + i].Reset(static_cast<decltype(slots[0].get())>(object));
  }
}

}  // namespace

Context::Context(Core& core) : core_(core) {
  CountObjectCreated();
}

Context::~Context() {
  // The core waited for the device before destroying the context.
  const VulkanHandles& vk = core_.vk();
  if (timestamps_) vk.fn.DestroyQueryPool(vk.device, timestamps_, vk.allocator);
  if (pool_) vk.fn.DestroyCommandPool(vk.device, pool_, vk.allocator);  // frees the command buffers
  timestamps_ = VK_NULL_HANDLE;
  pool_ = VK_NULL_HANDLE;
  CountObjectDestroyed();
}

// Stops at the first failure and leaves what was already created in pool_ and timestamps_, where
// the destructor finds it. AllocationAllowed is asked before each creation so that an injected
// failure can hit every one of them.
VkResult Context::CreateCommandBuffers() {
  const VulkanHandles& vk = core_.vk();
  VkCommandPoolCreateInfo poolInfo = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  poolInfo.flags = VK_COMMAND_POOL_CREATE_RESET_COMMAND_BUFFER_BIT;
  poolInfo.queueFamilyIndex = core_.vk().queueFamily;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk.fn.CreateCommandPool(vk.device, &poolInfo, vk.allocator, &pool_);
  if (result != VK_SUCCESS) return result;

  VkCommandBuffer buffers[kCommandSlots];
  VkCommandBufferAllocateInfo allocate = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  allocate.commandPool = pool_;
  allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  allocate.commandBufferCount = kCommandSlots;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  result = vk.fn.AllocateCommandBuffers(vk.device, &allocate, buffers);
  if (result != VK_SUCCESS) return result;
  for (uint32_t i = 0; i < kCommandSlots; ++i) slots_[i].commands = buffers[i];

  if (!core_.vk().timestamps) return VK_SUCCESS;
  VkQueryPoolCreateInfo queryInfo = {VK_STRUCTURE_TYPE_QUERY_POOL_CREATE_INFO};
  queryInfo.queryType = VK_QUERY_TYPE_TIMESTAMP;
  // Each slot owns a start and an end query: slot i uses 2 * i and 2 * i + 1, so slot 1 has
  // queries 2 and 3.
  queryInfo.queryCount = 2 * kCommandSlots;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  return vk.fn.CreateQueryPool(vk.device, &queryInfo, vk.allocator, &timestamps_);
}

HRESULT Context::QueryInterface(REFIID, void** object) {
  if (object) *object = nullptr;
  return object ? E_NOINTERFACE : E_POINTER;
}

ULONG Context::AddRef() {
  const ULONG count = ++references_;
  // The first outside reference makes the context keep its core alive. The count does not own the
  // context itself, which the core destroys.
  if (count == 1) hold_ = core_.shared_from_this();
  return count;
}

ULONG Context::Release() {
  const ULONG count = --references_;
  if (count == 0) {
    // Bound objects hold the core; unbinding them here lets it die with its
    // last outside reference.
    ClearState();
    // The hold moves into a local so that the member is already empty if the core, and this
    // context with it, is destroyed at the end of the block. After that only the local count may
    // be touched.
    std::shared_ptr<Core> last = std::move(hold_);  // may destroy *this
  }
  return count;
}

void Context::GetDevice(ID3D11Device** device) {
  if (device) *device = core_.AcquireDevice();
}

HRESULT Context::GetPrivateData(REFGUID guid, UINT* size, void* data) {
  return privateData_.Get(guid, size, data);
}

HRESULT Context::SetPrivateData(REFGUID guid, UINT size, const void* data) {
  return privateData_.Set(guid, size, data);
}

void Context::ClearState() {
  for (auto& slot : constantBuffers_) slot.Reset();
  for (auto& slot : resources_) slot.Reset();
  for (auto& slot : samplers_) slot.Reset();
  for (auto& slot : uavs_) slot.Reset();
  shader_.Reset();
}

void Context::CSSetShaderResources(UINT startSlot, UINT count,
                                   ID3D11ShaderResourceView* const* views) {
  SetSlots(resources_, kResourceSlots, startSlot, count, views);
}

void Context::CSSetUnorderedAccessViews(UINT startSlot, UINT count,
                                        ID3D11UnorderedAccessView* const* views, const UINT*) {
  SetSlots(uavs_, kUavSlots, startSlot, count, views);
}

void Context::CSSetShader(ID3D11ComputeShader* shader, ID3D11ClassInstance* const*, UINT) {
  shader_.Reset(static_cast<ComputeShader*>(shader));
}

void Context::CSSetSamplers(UINT startSlot, UINT count, ID3D11SamplerState* const* samplers) {
  SetSlots(samplers_, kSamplerSlots, startSlot, count, samplers);
}

void Context::CSSetConstantBuffers(UINT startSlot, UINT count, ID3D11Buffer* const* buffers) {
  SetSlots(constantBuffers_, kConstantBufferSlots, startSlot, count, buffers);
}

// Returns null on a borrowed device when no frame is open, so callers must check before recording.
VkCommandBuffer Context::BeginCommand() {
  if (core_.vk().borrowed) {
    if (frameCommands_) OrderAfterEarlierCommands(frameCommands_);
    return frameCommands_;
  }
  const VulkanFunctions& fn = core_.vk().fn;
  CommandSlot& slot = slots_[current_];
  if (!recording_) {
    core_.Wait(slot.serial);  // the slot's previous submission must be done with it
    fn.ResetCommandBuffer(slot.commands, 0);
    VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
    begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
    fn.BeginCommandBuffer(slot.commands, &begin);
    if (timestamps_) {
      // Vulkan requires queries to be reset before they are written again, and the slot's pair
      // still holds the results of its previous use.
      fn.CmdResetQueryPool(slot.commands, timestamps_, 2 * current_, 2);
      fn.CmdWriteTimestamp(slot.commands, VK_PIPELINE_STAGE_TOP_OF_PIPE_BIT, timestamps_,
                           2 * current_);
    }
    recording_ = true;
    // A pipeline binding does not carry over into another command buffer, so the remembered one
    // must be forgotten here.
    boundPipeline_ = VK_NULL_HANDLE;
    core_.SetContextRecording(true);
  }
  OrderAfterEarlierCommands(slot.commands);
  return slot.commands;
}

void Context::OrderAfterEarlierCommands(VkCommandBuffer commands) {
  // Its first scope also covers earlier submissions, so the first command of
  // a command buffer is ordered after the last of the one before.
  VkMemoryBarrier barrier = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  barrier.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
  barrier.dstAccessMask = VK_ACCESS_SHADER_READ_BIT | VK_ACCESS_SHADER_WRITE_BIT |
                          VK_ACCESS_UNIFORM_READ_BIT | VK_ACCESS_TRANSFER_READ_BIT |
                          VK_ACCESS_TRANSFER_WRITE_BIT;
  constexpr VkPipelineStageFlags kStages =
      VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT;
  core_.vk().fn.CmdPipelineBarrier(commands, kStages, kStages, 0, 1, &barrier, 0, nullptr, 0,
                                   nullptr);
}

// Does nothing when no command was recorded since the last submission, so repeated flushes use up
// no slots.
void Context::Submit() {
  if (!recording_) return;
  const VulkanFunctions& fn = core_.vk().fn;
  CommandSlot& slot = slots_[current_];
  // Makes the device's writes visible to the host once the submission is
  // waited for, for maps of staging resources.
  VkMemoryBarrier toHost = {VK_STRUCTURE_TYPE_MEMORY_BARRIER};
  toHost.srcAccessMask = VK_ACCESS_SHADER_WRITE_BIT | VK_ACCESS_TRANSFER_WRITE_BIT;
  toHost.dstAccessMask = VK_ACCESS_HOST_READ_BIT;
  fn.CmdPipelineBarrier(slot.commands,
                        VK_PIPELINE_STAGE_COMPUTE_SHADER_BIT | VK_PIPELINE_STAGE_TRANSFER_BIT,
                        VK_PIPELINE_STAGE_HOST_BIT, 0, 1, &toHost, 0, nullptr, 0, nullptr);
  if (timestamps_)
    fn.CmdWriteTimestamp(slot.commands, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, timestamps_,
                         2 * current_ + 1);
  fn.EndCommandBuffer(slot.commands);
  slot.serial = core_.Submit(slot.commands);
  core_.ContextSubmitted(slot.serial);
  // Remembered before current_ advances, since LastSubmissionMilliseconds needs the slot that
  // holds this submission's queries.
  lastSubmitted_ = static_cast<int>(current_);
  current_ = (current_ + 1) % kCommandSlots;
  recording_ = false;
  core_.CollectRetired();
}

void Context::Flush() {
  Submit();
}

void Context::SubmitAndWait() {
  Submit();
  core_.Wait(core_.lastSubmitted());
  core_.CollectRetired();
}

HRESULT Context::WaitForDevice(UINT mapFlags) {
  if (core_.vk().borrowed) return CheckFramesDone();
  // Submitting comes before the DO_NOT_WAIT test: a caller that polls would otherwise wait forever
  // for work that was never handed to the device.
  Submit();
  if ((mapFlags & D3D11_MAP_FLAG_DO_NOT_WAIT) && !core_.Completed(core_.lastSubmitted()))
    return DXGI_ERROR_WAS_STILL_DRAWING;
  core_.Wait(core_.lastSubmitted());
  core_.CollectRetired();
  return S_OK;
}

HRESULT Context::CheckFramesDone() const {
  // The epoch before the recording one is the latest that can have ended: with epoch 7 recording,
  // this asks whether 6 is done.
  const bool done = !RecordingFrame() && core_.EpochDone(core_.recordingEpoch() - 1);
  return done ? S_OK : DXGI_ERROR_WAS_STILL_DRAWING;
}

void Context::BeginFrame(VkCommandBuffer commands, VkSemaphore completion, uint64_t value) {
  frameCommands_ = commands;
  frameCompletion_ = completion;
  frameCompletionValue_ = value;
  boundPipeline_ = VK_NULL_HANDLE;  // the renderer's commands may have bound another
  core_.BeginFrame();
  core_.RecordPendingCommands(commands);
  // The device creates nothing until the frame ends (Device::Refused): say so.
  const uint8_t refused = 1;
  privateData_.Set(kCreationsRefused, sizeof refused, &refused);
}

void Context::EndFrame() {
  // Must run before the frame's state is cleared below, since HandBack records into frameCommands_
  // and compares each texture's epoch with the recording one.
  for (Texture* texture : core_.borrowedTextures()) HandBack(*texture);
  core_.EndFrame(frameCompletion_, frameCompletionValue_);
  frameCommands_ = VK_NULL_HANDLE;
  frameCompletion_ = VK_NULL_HANDLE;
  frameCompletionValue_ = 0;
  // Size 0 removes the entry; storing a zero byte would still read as refusing.
  privateData_.Set(kCreationsRefused, 0, nullptr);
}

void Context::TakeOver(Texture& texture) {
  const BorrowedImage* image = texture.borrowed();
  // Records at most one barrier per frame. In epoch 5 the first use stores 5 in frameEpoch and
  // later uses return here; a second barrier would start from the layout before the frame, which
  // the image has already left.
  if (!image || !frameCommands_ || texture.frameEpoch == core_.recordingEpoch()) return;
  RecordTakeOver(core_.vk().fn, frameCommands_, *image);
  texture.frameEpoch = core_.recordingEpoch();
}

void Context::HandBack(Texture& texture) {
  const BorrowedImage* image = texture.borrowed();
  // Images the frame never took over are still in their state before it, so they get no barrier.
  if (!image || !frameCommands_ || texture.frameEpoch != core_.recordingEpoch()) return;
  RecordHandBack(core_.vk().fn, frameCommands_, *image);
  texture.frameEpoch = 0;
}

bool Context::LastSubmissionMilliseconds(double* milliseconds) {
  if (!timestamps_ || lastSubmitted_ < 0 || !milliseconds) return false;
  const CommandSlot& slot = slots_[lastSubmitted_];
  // Blocks until the submission has completed, so that both timestamps are available.
  core_.Wait(slot.serial);
  uint64_t ticks[2] = {};
  if (core_.vk().fn.GetQueryPoolResults(
          core_.device(), timestamps_, 2 * static_cast<uint32_t>(lastSubmitted_), 2, sizeof(ticks),
          ticks, sizeof(uint64_t), VK_QUERY_RESULT_64_BIT | VK_QUERY_RESULT_WAIT_BIT) != VK_SUCCESS)
    return false;
  // For example, 250,000 ticks at 10 nanoseconds each are 2,500,000 nanoseconds, and the factor
  // 1e-6 makes that 2.5 milliseconds.
  const double period = core_.vk().properties.limits.timestampPeriod;  // nanoseconds per tick
  *milliseconds = static_cast<double>(ticks[1] - ticks[0]) * period * 1e-6;
  return true;
}

}  // namespace d3d11vk
