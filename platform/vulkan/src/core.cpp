/*
 * Builds the state one D3D11 device shares, tracks which GPU work has finished, and frees Vulkan
 * objects once nothing submitted can use them. Two counters drive this: Submit hands out serials,
 * which the timeline semaphore signals, while epochs number the context's command buffers or a
 * renderer's frames. EpochDone links them, through inFlight_ on an owned device and through
 * frames_ on a borrowed one. Retire asks it whether to destroy now or queue, and CollectRetired
 * asks again later. RunNow submits setup commands and waits, or on a borrowed device keeps them
 * until RecordPendingCommands.
 */
#include "core.h"

#include <algorithm>
#include <utility>

#include "context.h"
#include "counters.h"
#include "device.h"
#include "vk_result.h"

namespace d3d11vk {

// Each step runs only if the one before it succeeded, and *out is written only at the end, so a
// failure leaves the caller's pointer as it was.
HRESULT Core::Create(std::shared_ptr<Core>* out) {
  auto core = std::make_shared<Core>();
  VkResult result = CreateVulkanHandles(&core->vk_);
  if (result == VK_SUCCESS) result = core->CreateShared();
  // Not counted as an allocation: without a cache the device works all the same.
  if (result == VK_SUCCESS) core->pipelineCache_.Open(core->vk_);
  if (result == VK_SUCCESS) result = core->CreateD3D11Objects();
  if (result != VK_SUCCESS) return ToHresult(result);  // the core's destructor cleans up
  *out = std::move(core);
  return S_OK;
}

HRESULT Core::CreateBorrowed(const VulkanHandles& handles, std::shared_ptr<Core>* out) {
  auto core = std::make_shared<Core>();
  // The copied borrowed flag steers everything after this: whether a semaphore and pool are
  // created, where commands go and how completion is decided.
  core->vk_ = handles;
  VkResult result = core->CreateShared();
  if (result == VK_SUCCESS) core->pipelineCache_.Open(core->vk_);
  if (result == VK_SUCCESS) result = core->CreateD3D11Objects();
  if (result != VK_SUCCESS) return ToHresult(result);
  *out = std::move(core);
  return S_OK;
}

VkResult Core::CreateD3D11Objects() {
  device_ = std::make_unique<Device>(*this);
  context_ = std::make_unique<Context>(*this);
  // A borrowed device needs no command buffers of its own, because its context records into the
  // renderer's.
  return vk_.borrowed ? VK_SUCCESS : context_->CreateCommandBuffers();
}

VkResult Core::CreateShared() {
  if (!vk_.borrowed) {
    // Only the layer's own queue needs them: a borrowed device's frames are
    // submitted by the renderer.
    const VkResult result = CreateSubmission();
    if (result != VK_SUCCESS) return result;
  }

  VkSamplerCreateInfo sampler = {VK_STRUCTURE_TYPE_SAMPLER_CREATE_INFO};
  sampler.magFilter = VK_FILTER_LINEAR;
  sampler.minFilter = VK_FILTER_LINEAR;
  sampler.mipmapMode = VK_SAMPLER_MIPMAP_MODE_LINEAR;
  sampler.addressModeU = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler.addressModeV = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  sampler.addressModeW = VK_SAMPLER_ADDRESS_MODE_CLAMP_TO_EDGE;
  // The struct starts zeroed, and a maxLod of 0 would hold sampling at the base mip level.
  sampler.maxLod = VK_LOD_CLAMP_NONE;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  return vk_.fn.CreateSampler(vk_.device, &sampler, vk_.allocator, &defaultSampler_);
}

VkResult Core::CreateSubmission() {
  // The semaphore starts at 0, matching lastSubmitted_ and completed_, so the first submission
  // signals 1.
  VkSemaphoreTypeCreateInfo type = {VK_STRUCTURE_TYPE_SEMAPHORE_TYPE_CREATE_INFO};
  type.semaphoreType = VK_SEMAPHORE_TYPE_TIMELINE;
  VkSemaphoreCreateInfo semaphore = {VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO, &type};
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk_.fn.CreateSemaphore(vk_.device, &semaphore, vk_.allocator, &timeline_);
  if (result != VK_SUCCESS) return result;

  VkCommandPoolCreateInfo pool = {VK_STRUCTURE_TYPE_COMMAND_POOL_CREATE_INFO};
  pool.flags = VK_COMMAND_POOL_CREATE_TRANSIENT_BIT;
  pool.queueFamilyIndex = vk_.queueFamily;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  return vk_.fn.CreateCommandPool(vk_.device, &pool, vk_.allocator, &oneShotPool_);
}

Core::~Core() {
  // The context's command buffers may be running. A borrowed device's frames
  // have all completed, as its release requires: the renderer's queues are
  // not the layer's to wait for.
  if (vk_.device && !vk_.borrowed) vk_.fn.DeviceWaitIdle(vk_.device);
  // The context and device go first, while the Vulkan handles and the lists below still exist for
  // their destructors to use.
  context_.reset();
  device_.reset();
  if (vk_.device) {
    // No epoch is checked here: the idle wait above, or the finished frames of a borrowed device,
    // already means that nothing retired is in use.
    for (Retired& retired : retired_) retired.destroy(vk_);
    retired_.clear();
    for (Layout& layout : layouts_) {
      vk_.fn.DestroyPipelineLayout(vk_.device, layout.pipelineLayout, vk_.allocator);
      vk_.fn.DestroyDescriptorSetLayout(vk_.device, layout.setLayout, vk_.allocator);
    }
    layouts_.clear();
    pipelineCache_.Close(vk_);
    // The handles are tested one by one because creation may have stopped after any of them.
    if (defaultSampler_) vk_.fn.DestroySampler(vk_.device, defaultSampler_, vk_.allocator);
    defaultSampler_ = VK_NULL_HANDLE;
    if (oneShotPool_) vk_.fn.DestroyCommandPool(vk_.device, oneShotPool_, vk_.allocator);
    oneShotPool_ = VK_NULL_HANDLE;
    if (timeline_) vk_.fn.DestroySemaphore(vk_.device, timeline_, vk_.allocator);
    timeline_ = VK_NULL_HANDLE;
  }
  DestroyVulkanHandles(&vk_);
}

ID3D11Device* Core::AcquireDevice() {
  device_->AddRef();
  return device_.get();
}

uint64_t Core::Submit(VkCommandBuffer commands) {
  // Timeline values must rise with each signal, so the serial is one past the last; lastSubmitted_
  // moves even when the submit fails.
  const uint64_t serial = lastSubmitted_ + 1;
  VkTimelineSemaphoreSubmitInfo timeline = {VK_STRUCTURE_TYPE_TIMELINE_SEMAPHORE_SUBMIT_INFO};
  timeline.signalSemaphoreValueCount = 1;
  timeline.pSignalSemaphoreValues = &serial;
  VkSubmitInfo submit = {VK_STRUCTURE_TYPE_SUBMIT_INFO, &timeline};
  submit.commandBufferCount = 1;
  submit.pCommandBuffers = &commands;
  submit.signalSemaphoreCount = 1;
  submit.pSignalSemaphores = &timeline_;
  // A failed submission loses the device; later waits return at once because
  // the wait below treats a lost device as done, and no result is trusted.
  if (vk_.fn.QueueSubmit(vk_.queue, 1, &submit, VK_NULL_HANDLE) != VK_SUCCESS) {
    vk_.fn.DeviceWaitIdle(vk_.device);
    // The failed submit will not signal this serial, so it is marked done here to keep Wait from
    // blocking on it.
    completed_ = serial;
  }
  lastSubmitted_ = serial;
  return serial;
}

// Answers from the cached completed_ when it can and asks the semaphore otherwise. With completed_
// at 3 and a counter of 4, serial 4 is done and serial 5 is not. The cache only moves up, since a
// failed submit may have put it ahead of the semaphore. If the query fails, everything submitted
// counts as done.
bool Core::Completed(uint64_t serial) {
  if (completed_ >= serial) return true;
  uint64_t value = 0;
  if (vk_.fn.GetSemaphoreCounterValue(vk_.device, timeline_, &value) == VK_SUCCESS)
    completed_ = std::max(completed_, value);
  else
    completed_ = lastSubmitted_;
  return completed_ >= serial;
}

// The serial must come from Submit: the wait has no timeout, and a value that no submission
// signals would hold it for ever.
void Core::Wait(uint64_t serial) {
  if (Completed(serial)) return;
  VkSemaphoreWaitInfo wait = {VK_STRUCTURE_TYPE_SEMAPHORE_WAIT_INFO};
  wait.semaphoreCount = 1;
  wait.pSemaphores = &timeline_;
  wait.pValues = &serial;
  if (vk_.fn.WaitSemaphores(vk_.device, &wait, UINT64_MAX) != VK_SUCCESS)
    vk_.fn.DeviceWaitIdle(vk_.device);
  completed_ = std::max(completed_, serial);
}

void Core::ContextSubmitted(uint64_t serial) {
  // The pair is stored before the epoch advances, so it names the command buffer just submitted.
  // Epochs and serials drift apart because RunNow uses up serials without an epoch: epoch 4 may
  // carry serial 9.
  inFlight_.push_back({recordingEpoch_, serial});
  ++recordingEpoch_;
  contextRecording_ = false;
}

// Epoch 0 means never used and is done; the epoch being recorded, or a later one, is not. Anything
// in between is looked up, and its absence from the list means it completed earlier.
bool Core::EpochDone(uint64_t epoch) {
  if (epoch == 0) return true;
  if (epoch >= recordingEpoch_) return false;
  if (vk_.borrowed) {
    for (uint32_t i = 0; i < frameCount_; ++i)
      if (frames_[i].epoch == epoch) return FrameDone(frames_[i]);
    return true;  // dropped once complete
  }
  for (const InFlight& entry : inFlight_)
    if (entry.epoch == epoch) return Completed(entry.serial);
  return true;  // dropped from the list once complete
}

// A frame FramesCompleted reported has epoch 0; one with a semaphore is
// complete once the semaphore reaches its value.
bool Core::FrameDone(BorrowedFrame& frame) {
  if (frame.epoch == 0) return true;
  if (!frame.completion) return false;
  // Unlike Completed, a failed query here leaves the frame unfinished, so what it uses is kept.
  uint64_t value = 0;
  if (vk_.fn.GetSemaphoreCounterValue(vk_.device, frame.completion, &value) != VK_SUCCESS ||
      value < frame.value)
    return false;
  frame = {};  // the renderer may destroy the semaphore from now on
  return true;
}

// Compacts the array in place, keeping the order. With epochs 5, 6 and 7 and only 6 done, 5 and 7
// remain and frameCount_ becomes 2. Writing is sound because kept never passes i.
void Core::DropCompletedFrames() {
  uint32_t kept = 0;
  for (uint32_t i = 0; i < frameCount_; ++i)
    if (!FrameDone(frames_[i])) frames_[kept++] = frames_[i];
  frameCount_ = kept;
}

bool Core::FrameSlotFree() {
  DropCompletedFrames();
  return frameCount_ < kMaxFramesInFlight;
}

void Core::BeginFrame() {
  // From here Retire ties objects to the current epoch instead of the last one ended.
  contextRecording_ = true;
}

// FrameSlotFree must have returned true for this frame, since the entry is stored without another
// check of the array's size. The entry takes the current epoch before the counter moves on.
void Core::EndFrame(VkSemaphore completion, uint64_t value) {
  frames_[frameCount_++] = {recordingEpoch_, completion, value};
  ++recordingEpoch_;
  contextRecording_ = false;
  CollectRetired();
}

// Completes every listed frame up to the given epoch, whether or not it has a semaphore: with 3, 4
// and 5 listed, passing 4 leaves only 5. Cleared entries have epoch 0, so CollectRetired drops
// them and frees what waited for them.
bool Core::FramesCompleted(uint64_t epoch) {
  if (epoch >= recordingEpoch_) return false;
  for (uint32_t i = 0; i < frameCount_; ++i)
    if (frames_[i].epoch <= epoch) frames_[i] = {};
  CollectRetired();
  return true;
}

void Core::Retire(std::function<void(const VulkanHandles&)> destroy) {
  // Commands kept for the next frame count as being recorded now.
  const bool recording = contextRecording_ || !pendingCommands_.empty();
  // With recordingEpoch_ at 7, the object waits for 7 while commands are being recorded or kept,
  // and otherwise for 6, the last epoch ended. Before any epoch has ended this gives 0, which is
  // done, so the object is destroyed at once.
  const uint64_t epoch = recording ? recordingEpoch_ : recordingEpoch_ - 1;
  if (EpochDone(epoch)) {
    destroy(vk_);
    return;
  }
  retired_.push_back({epoch, std::move(destroy)});
}

// Serials in inFlight_ rise from front to back, so popping can stop at the first one still
// running.
void Core::CollectRetired() {
  while (!inFlight_.empty() && Completed(inFlight_.front().serial)) inFlight_.pop_front();
  DropCompletedFrames();
  auto done = std::stable_partition(retired_.begin(), retired_.end(),
                                    [this](const Retired& r) { return !EpochDone(r.epoch); });
  // The finished entries leave retired_ before any of them runs, so a destroy function that calls
  // Retire cannot invalidate the loop below.
  std::vector<Retired> ready(std::make_move_iterator(done),
                             std::make_move_iterator(retired_.end()));
  retired_.erase(done, retired_.end());
  for (Retired& retired : ready) retired.destroy(vk_);
}

VkResult Core::RunNow(std::function<void(VkCommandBuffer)> record) {
  if (vk_.borrowed) {
    // Success here means kept, not executed; the commands run with the renderer's next frame.
    pendingCommands_.push_back(std::move(record));
    return VK_SUCCESS;
  }
  VkCommandBufferAllocateInfo allocate = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_ALLOCATE_INFO};
  allocate.commandPool = oneShotPool_;
  allocate.level = VK_COMMAND_BUFFER_LEVEL_PRIMARY;
  allocate.commandBufferCount = 1;
  VkCommandBuffer commands = VK_NULL_HANDLE;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk_.fn.AllocateCommandBuffers(vk_.device, &allocate, &commands);
  if (result != VK_SUCCESS) return result;

  VkCommandBufferBeginInfo begin = {VK_STRUCTURE_TYPE_COMMAND_BUFFER_BEGIN_INFO};
  begin.flags = VK_COMMAND_BUFFER_USAGE_ONE_TIME_SUBMIT_BIT;
  result = vk_.fn.BeginCommandBuffer(commands, &begin);
  if (result == VK_SUCCESS) {
    record(commands);
    result = vk_.fn.EndCommandBuffer(commands);
  }
  // The wait must come before the free below, because Vulkan forbids freeing a command buffer that
  // is still pending.
  if (result == VK_SUCCESS) Wait(Submit(commands));
  vk_.fn.FreeCommandBuffers(vk_.device, oneShotPool_, 1, &commands);
  return result;
}

void Core::DestroyAfterRun(BufferMemory buffer) {
  if (!vk_.borrowed) {
    DestroyBufferMemory(vk_, &buffer);  // RunNow waited for the commands
    return;
  }
  // The lambda holds its own copy of the buffer's handles. While the commands are still in
  // pendingCommands_, Retire ties the buffer to the epoch of the frame that will run them.
  Retire([buffer](const VulkanHandles& vk) mutable { DestroyBufferMemory(vk, &buffer); });
}

void Core::RecordPendingCommands(VkCommandBuffer commands) {
  for (const auto& record : pendingCommands_) record(commands);
  // Once the list is empty, only contextRecording_ keeps Retire on the current epoch, so
  // BeginFrame has to come before anything else is retired.
  pendingCommands_.clear();
}

// Reuses a layout whose bindings match in number, type and order; the same bindings in another
// order get a layout of their own. The handle put in *out stays valid as layouts_ grows.
VkResult Core::PipelineLayoutFor(const std::vector<ShaderBinding>& bindings,
                                 VkPipelineLayout* out) {
  for (const Layout& layout : layouts_) {
    // std::equal below reads as many elements from the stored list as from the new one, so the
    // sizes must agree first.
    if (layout.bindings.size() != bindings.size()) continue;
    if (std::equal(bindings.begin(), bindings.end(), layout.bindings.begin(),
                   [](const ShaderBinding& a, const ShaderBinding& b) {
                     return a.binding == b.binding && a.type == b.type;
                   })) {
      *out = layout.pipelineLayout;
      return VK_SUCCESS;
    }
  }
  if (bindings.size() > 32) return VK_ERROR_FEATURE_NOT_PRESENT;  // over maxPushDescriptors

  std::vector<VkDescriptorSetLayoutBinding> entries;
  for (const ShaderBinding& binding : bindings)
    entries.push_back({binding.binding, binding.type, 1, VK_SHADER_STAGE_COMPUTE_BIT, nullptr});
  VkDescriptorSetLayoutCreateInfo setInfo = {VK_STRUCTURE_TYPE_DESCRIPTOR_SET_LAYOUT_CREATE_INFO};
  // Push descriptors are written straight into the command buffer, so no descriptor pool or set is
  // allocated for this layout.
  setInfo.flags = VK_DESCRIPTOR_SET_LAYOUT_CREATE_PUSH_DESCRIPTOR_BIT_KHR;
  setInfo.bindingCount = static_cast<uint32_t>(entries.size());
  setInfo.pBindings = entries.data();
  Layout layout = {bindings};
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result =
      vk_.fn.CreateDescriptorSetLayout(vk_.device, &setInfo, vk_.allocator, &layout.setLayout);
  if (result != VK_SUCCESS) return result;

  VkPipelineLayoutCreateInfo pipelineInfo = {VK_STRUCTURE_TYPE_PIPELINE_LAYOUT_CREATE_INFO};
  pipelineInfo.setLayoutCount = 1;
  pipelineInfo.pSetLayouts = &layout.setLayout;
  result = AllocationAllowed() ? vk_.fn.CreatePipelineLayout(vk_.device, &pipelineInfo,
                                                             vk_.allocator, &layout.pipelineLayout)
                               : VK_ERROR_OUT_OF_HOST_MEMORY;
  if (result != VK_SUCCESS) {
    // The layout is not in layouts_ yet, so the destructor would not find this handle.
    vk_.fn.DestroyDescriptorSetLayout(vk_.device, layout.setLayout, vk_.allocator);
    return result;
  }
  layouts_.push_back(std::move(layout));
  *out = layouts_.back().pipelineLayout;
  return VK_SUCCESS;
}

}  // namespace d3d11vk
