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

  VkPipeline pipeline() const { return pipeline_; }
  VkPipelineLayout layout() const { return layout_; }
  const std::vector<ShaderBinding>& bindings() const { return bindings_; }

 private:
  explicit ComputeShader(std::shared_ptr<Core> core);
  VkResult Build(const ReflectedShader& shader);

  std::vector<ShaderBinding> bindings_;
  VkPipelineLayout layout_ = VK_NULL_HANDLE;  // owned by the core
  VkPipeline pipeline_ = VK_NULL_HANDLE;
};

}  // namespace d3d11vk
