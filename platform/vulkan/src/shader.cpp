#include "shader.h"

#include "vk_result.h"

namespace d3d11vk {

HRESULT ComputeShader::Create(std::shared_ptr<Core> core, const void* bytecode, SIZE_T length,
                              ID3D11ClassLinkage* linkage, ID3D11ComputeShader** out) {
  if (out) *out = nullptr;
  ReflectedShader reflected;
  if (linkage || !ReflectComputeShader(bytecode, length, core->vk().formatlessStorage, &reflected))
    return E_INVALIDARG;
  if (!out) return S_FALSE;
  auto* shader = new ComputeShader(std::move(core));
  const VkResult result = shader->Build(reflected);
  if (result != VK_SUCCESS) {
    shader->Release();
    return result == VK_ERROR_FEATURE_NOT_PRESENT ? E_INVALIDARG : ToHresult(result);
  }
  *out = shader;
  return S_OK;
}

ComputeShader::ComputeShader(std::shared_ptr<Core> core) : DeviceChild(std::move(core)) {}

ComputeShader::~ComputeShader() {
  if (VkPipeline pipeline = pipeline_)
    core_->Retire([pipeline](VkDevice device) { vkDestroyPipeline(device, pipeline, nullptr); });
}

VkResult ComputeShader::Build(const ReflectedShader& shader) {
  bindings_ = shader.bindings;
  VkResult result = core_->PipelineLayoutFor(bindings_, &layout_);
  if (result != VK_SUCCESS) return result;

  VkShaderModuleCreateInfo moduleInfo = {VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  moduleInfo.codeSize = shader.code.size() * sizeof(uint32_t);
  moduleInfo.pCode = shader.code.data();
  VkShaderModule module = VK_NULL_HANDLE;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  result = vkCreateShaderModule(core_->device(), &moduleInfo, nullptr, &module);
  if (result != VK_SUCCESS) return result;

  VkComputePipelineCreateInfo pipelineInfo = {VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
  pipelineInfo.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  pipelineInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  pipelineInfo.stage.module = module;
  pipelineInfo.stage.pName = shader.entryPoint.c_str();
  pipelineInfo.layout = layout_;
  result = AllocationAllowed() ? vkCreateComputePipelines(core_->device(), VK_NULL_HANDLE, 1,
                                                          &pipelineInfo, nullptr, &pipeline_)
                               : VK_ERROR_OUT_OF_HOST_MEMORY;
  vkDestroyShaderModule(core_->device(), module, nullptr);  // the pipeline keeps what it needs
  return result;
}

}  // namespace d3d11vk
