// What one D3D11 device shares with all its objects: the Vulkan device and
// queue, submission order, deferred destruction, the pipeline layouts and the
// pipeline cache.
//
// Every object of the device holds the core through a shared_ptr, so Vulkan
// handles outlive the last D3D11 object that refers to them. The device and
// the immediate context are members of the core; their COM references keep
// the core alive while the caller holds them.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "instance.h"
#include "memory.h"
#include "pipeline_cache.h"
#include "spirv_reflect.h"

namespace d3d11vk {

class Device;
class Context;
class Texture;

class Core : public std::enable_shared_from_this<Core> {
 public:
  // Creates the Vulkan device, the D3D11 device and its immediate context,
  // neither referenced yet.
  static HRESULT Create(std::shared_ptr<Core>* out);
  // The same on a renderer's device (handles.borrowed), which the core uses but
  // does not own. It has no queue: the context records only into the
  // renderer's command buffers, a frame at a time (BeginFrame, EndFrame), and
  // the renderer reports when each frame has completed.
  static HRESULT CreateBorrowed(const VulkanHandles& handles, std::shared_ptr<Core>* out);
  Core() = default;
  ~Core();
  Core(const Core&) = delete;
  Core& operator=(const Core&) = delete;

  const VulkanHandles& vk() const { return vk_; }
  VkDevice device() const { return vk_.device; }
  Device& d3dDevice() { return *device_; }
  Context& d3dContext() { return *context_; }
  // The device interface with one more reference, for GetDevice.
  ID3D11Device* AcquireDevice();

  // ---- Submission. Serials count every submission to the queue; epochs
  // count the immediate context's command buffers, the one being recorded
  // included, so objects can record "used by what is being recorded now".
  uint64_t Submit(VkCommandBuffer commands);  // returns its serial
  bool Completed(uint64_t serial);
  void Wait(uint64_t serial);
  uint64_t lastSubmitted() const { return lastSubmitted_; }

  uint64_t recordingEpoch() const { return recordingEpoch_; }
  void SetContextRecording(bool recording) { contextRecording_ = recording; }
  void ContextSubmitted(uint64_t serial);
  bool EpochDone(uint64_t epoch);

  // ---- Frames of a borrowed device, numbered by their epochs. A frame ends
  // with its completion: a timeline semaphore value to poll, or none, and
  // then FramesCompleted says when.
  static constexpr uint32_t kMaxFramesInFlight = 8;
  // False when kMaxFramesInFlight ended frames are all still incomplete.
  bool FrameSlotFree();
  void BeginFrame();
  void EndFrame(VkSemaphore completion, uint64_t value);
  // False, changing nothing, for an epoch that has not ended.
  bool FramesCompleted(uint64_t epoch);

  // The borrowed textures alive, for the end of a frame to hand back.
  void AddBorrowedTexture(Texture* texture) { borrowedTextures_.push_back(texture); }
  void RemoveBorrowedTexture(Texture* texture) { std::erase(borrowedTextures_, texture); }
  const std::vector<Texture*>& borrowedTextures() const { return borrowedTextures_; }

  // Runs `destroy` once no work recorded so far can still use what it frees.
  void Retire(std::function<void(const VulkanHandles&)> destroy);
  // Frees what retired work allows; called after every submission.
  void CollectRetired();

  // Records commands into a command buffer of their own, submits it and
  // waits: for initial contents and layouts of new resources. A borrowed
  // device keeps them for the start of its next frame instead, so `record`
  // must own what it refers to.
  VkResult RunNow(std::function<void(VkCommandBuffer)> record);
  // Frees a buffer that commands given to RunNow read.
  void DestroyAfterRun(BufferMemory buffer);
  // Records what RunNow kept for the next frame of a borrowed device.
  void RecordPendingCommands(VkCommandBuffer commands);

  // The push-descriptor layout for a set of bindings, shared by every shader
  // with the same set. Owned by the core.
  VkResult PipelineLayoutFor(const std::vector<ShaderBinding>& bindings, VkPipelineLayout* out);

  // Bound where a shader samples and no sampler is set: D3D11's default
  // sampler state (trilinear, clamp).
  VkSampler defaultSampler() const { return defaultSampler_; }

  // Every pipeline is created through it; null when the cache is off.
  VkPipelineCache pipelineCache() const { return pipelineCache_.handle(); }

 private:
  struct Layout {
    std::vector<ShaderBinding> bindings;
    VkDescriptorSetLayout setLayout = VK_NULL_HANDLE;
    VkPipelineLayout pipelineLayout = VK_NULL_HANDLE;
  };
  struct Retired {
    uint64_t epoch;
    std::function<void(const VulkanHandles&)> destroy;
  };
  struct InFlight {
    uint64_t epoch;
    uint64_t serial;
  };
  struct BorrowedFrame {
    uint64_t epoch;
    VkSemaphore completion;  // null: complete once FramesCompleted says so
    uint64_t value;
  };

  VkResult CreateShared();
  VkResult CreateSubmission();
  VkResult CreateD3D11Objects();
  bool FrameDone(BorrowedFrame& frame);
  void DropCompletedFrames();

  VulkanHandles vk_;
  VkSemaphore timeline_ = VK_NULL_HANDLE;
  VkCommandPool oneShotPool_ = VK_NULL_HANDLE;
  VkSampler defaultSampler_ = VK_NULL_HANDLE;
  std::vector<Layout> layouts_;
  PipelineCache pipelineCache_;

  uint64_t lastSubmitted_ = 0;
  uint64_t completed_ = 0;
  uint64_t recordingEpoch_ = 1;
  bool contextRecording_ = false;
  std::deque<InFlight> inFlight_;
  std::vector<Retired> retired_;
  BorrowedFrame frames_[kMaxFramesInFlight] = {};
  uint32_t frameCount_ = 0;
  std::vector<std::function<void(VkCommandBuffer)>> pendingCommands_;
  std::vector<Texture*> borrowedTextures_;

  std::unique_ptr<Device> device_;
  std::unique_ptr<Context> context_;
};

}  // namespace d3d11vk
