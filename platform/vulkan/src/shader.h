// ID3D11ComputeShader: a compute pipeline made from SPIR-V, with the
// descriptor bindings its resources need.
#pragma once

#include <d3d11.h>
#include <vulkan/vulkan.h>

#include <memory>
#include <vector>

#include "device_child.h"
#include "spirv_reflect.h"

namespace d3d11vk {

class ComputeShader final : public DeviceChild<ComputeShader, ID3D11ComputeShader> {
 public:
  // E_INVALIDARG for bytecode that is not a compute module the layer can
  // bind (see ReflectComputeShader) and for class linkage, which it lacks.
  static HRESULT Create(std::shared_ptr<Core> core, const void* bytecode, SIZE_T length,
                        ID3D11ClassLinkage* linkage, ID3D11ComputeShader** out);
  ~ComputeShader();

  // Its pipeline and the one of narrower groups, if it has one.
  std::vector<VulkanObject> VulkanObjects() const override;

  VkPipeline pipeline() const { return pipeline_; }
  VkPipelineLayout layout() const { return layout_; }
  const std::vector<ShaderBinding>& bindings() const { return bindings_; }

  // The pipeline for a dispatch of that many groups, with the groups to
  // dispatch across in *groupsX. A dispatch of fewer groups than a device has
  // cores to run them may leave cores idle where a device runs a group on one
  // core, as lavapipe does; a kernel that does not depend on its group shape
  // then runs as groups of one subgroup each, which changes no thread's
  // result.
  VkPipeline PipelineFor(uint32_t* groupsX, uint32_t groupsY, uint32_t groupsZ) const;

 private:
  explicit ComputeShader(std::shared_ptr<Core> core);
  VkResult Build(const ReflectedShader& shader);
  VkResult CreatePipeline(const std::vector<uint32_t>& code, const char* entryPoint,
                          VkPipeline* out);

  std::vector<ShaderBinding> bindings_;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;  // owned by the core
  VkPipeline pipeline_ = VK_NULL_HANDLE;
  VkPipeline splitPipeline_ = VK_NULL_HANDLE;  // groups of one subgroup, or none
  uint32_t splitFactor_ = 1;                   // groups of splitPipeline_ per group
};

}  // namespace d3d11vk
