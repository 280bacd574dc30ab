// The immediate context: D3D11 compute state and commands recorded into
// Vulkan command buffers, submitted on Flush and whenever the host must wait.
//
// Every command is preceded by a full memory barrier, so each sees the
// writes of all commands recorded before it, as D3D11 promises between
// dispatches. Bound objects hold a reference, as in D3D11.
//
// The context of a borrowed device records into the renderer's command
// buffer between BeginFrame and EndFrame and nowhere else: outside a frame
// commands are dropped and maps of dynamic buffers fail, and it never
// submits or waits.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <atomic>
#include <cstdint>
#include <memory>

#include "device_child.h"
#include "private_data.h"

namespace d3d11vk {

class Buffer;
class ComputeShader;
class SamplerState;
class ShaderResourceView;
class Texture;
class UnorderedAccessView;

class Context final : public ID3D11DeviceContext {
 public:
  explicit Context(Core& core);
  ~Context();
  Context(const Context&) = delete;
  Context& operator=(const Context&) = delete;
  VkResult CreateCommandBuffers();

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  void STDMETHODCALLTYPE GetDevice(ID3D11Device** device) override;
  HRESULT STDMETHODCALLTYPE GetPrivateData(REFGUID guid, UINT* size, void* data) override;
  HRESULT STDMETHODCALLTYPE SetPrivateData(REFGUID guid, UINT size, const void* data) override;

  void STDMETHODCALLTYPE CSSetShaderResources(UINT startSlot, UINT count,
                                              ID3D11ShaderResourceView* const* views) override;
  void STDMETHODCALLTYPE CSSetUnorderedAccessViews(UINT startSlot, UINT count,
                                                   ID3D11UnorderedAccessView* const* views,
                                                   const UINT* initialCounts) override;
  void STDMETHODCALLTYPE CSSetShader(ID3D11ComputeShader* shader,
                                     ID3D11ClassInstance* const* instances,
                                     UINT instanceCount) override;
  void STDMETHODCALLTYPE CSSetSamplers(UINT startSlot, UINT count,
                                       ID3D11SamplerState* const* samplers) override;
  void STDMETHODCALLTYPE CSSetConstantBuffers(UINT startSlot, UINT count,
                                              ID3D11Buffer* const* buffers) override;
  void STDMETHODCALLTYPE Dispatch(UINT groupsX, UINT groupsY, UINT groupsZ) override;
  HRESULT STDMETHODCALLTYPE Map(ID3D11Resource* resource, UINT subresource, D3D11_MAP type,
                                UINT flags, D3D11_MAPPED_SUBRESOURCE* mapped) override;
  void STDMETHODCALLTYPE Unmap(ID3D11Resource* resource, UINT subresource) override;
  void STDMETHODCALLTYPE CopyResource(ID3D11Resource* destination, ID3D11Resource* source) override;
  void STDMETHODCALLTYPE ClearUnorderedAccessViewUint(ID3D11UnorderedAccessView* view,
                                                      const UINT values[4]) override;
  void STDMETHODCALLTYPE Flush() override;

  Core& core() const { return core_; }

  // Submits what is recorded and waits for all submitted work.
  void SubmitAndWait();

  // ---- Frames of a borrowed device. BeginFrame records what the core kept
  // for the next frame; EndFrame hands back every borrowed image the frame
  // took over and leaves the frame to complete as `completion` reaches
  // `value` (or as the core is told, without a semaphore).
  void BeginFrame(VkCommandBuffer commands, VkSemaphore completion, uint64_t value);
  void EndFrame();
  bool RecordingFrame() const { return frameCommands_ != VK_NULL_HANDLE; }
  // Takes a borrowed texture's image into the frame, unless it already is.
  void TakeOver(Texture& texture);
  // Hands a borrowed texture's image back if the frame being recorded took
  // it over: at the end of the frame, or as the texture goes.
  void HandBack(Texture& texture);
  // Device time of the last submission, waiting for it; false without one.
  bool LastSubmissionMilliseconds(double* milliseconds);

 private:
  static constexpr UINT kConstantBufferSlots = 14;  // D3D11's slot counts
  static constexpr UINT kResourceSlots = 128;
  static constexpr UINT kSamplerSlots = 16;
  static constexpr UINT kUavSlots = 8;
  static constexpr uint32_t kCommandSlots = 4;  // submissions in flight before recording waits

  struct CommandSlot {
    VkCommandBuffer commands = VK_NULL_HANDLE;
    uint64_t serial = 0;  // of its last submission
  };

  void ClearState();
  // The command buffer being recorded, begun if need be, after a barrier
  // that orders the next command after everything before it; null on a
  // borrowed device outside a frame.
  VkCommandBuffer BeginCommand();
  void OrderAfterEarlierCommands(VkCommandBuffer commands);
  // For maps of staging resources on a borrowed device, which cannot wait.
  HRESULT CheckFramesDone() const;
  void Submit();
  // For maps of staging resources: submits and waits unless told not to.
  HRESULT WaitForDevice(UINT mapFlags);
  void CopyTextures(ID3D11Resource* destination, ID3D11Resource* source);
  void PushDescriptors(VkCommandBuffer commands, const ComputeShader& shader);

  Core& core_;
  std::atomic<ULONG> references_{0};
  std::shared_ptr<Core> hold_;  // set while references_ > 0
  PrivateData privateData_;

  RetainedRef<Buffer> constantBuffers_[kConstantBufferSlots];
  RetainedRef<ShaderResourceView> resources_[kResourceSlots];
  RetainedRef<SamplerState> samplers_[kSamplerSlots];
  RetainedRef<UnorderedAccessView> uavs_[kUavSlots];
  RetainedRef<ComputeShader> shader_;

  VkCommandPool pool_ = VK_NULL_HANDLE;
  VkQueryPool timestamps_ = VK_NULL_HANDLE;  // two per command slot
  CommandSlot slots_[kCommandSlots];
  uint32_t current_ = 0;  // slot being recorded, or the next to record
  bool recording_ = false;
  int lastSubmitted_ = -1;
  VkPipeline boundPipeline_ = VK_NULL_HANDLE;

  VkCommandBuffer frameCommands_ = VK_NULL_HANDLE;  // the renderer's, while a frame records
  VkSemaphore frameCompletion_ = VK_NULL_HANDLE;
  uint64_t frameCompletionValue_ = 0;
};

}  // namespace d3d11vk
