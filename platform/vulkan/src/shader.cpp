/*
 * Builds compute pipelines from reflected SPIR-V and picks one for each dispatch. Every shader
 * gets a pipeline with its declared group size; one whose threads do not depend on the group shape
 * may get a second, with groups cut down to a single subgroup. Build decides on that once, at
 * creation, and records how many narrow groups replace one original. PipelineFor later weighs the
 * size of the dispatch and scales the group count to match the pipeline it returns.
 */
#include "shader.h"

#include "vk_result.h"

namespace d3d11vk {
namespace {

// Dispatches of at least this many groups are taken to fill any device.
constexpr uint64_t kEnoughGroups = 256;

}  // namespace

HRESULT ComputeShader::Create(std::shared_ptr<Core> core, const void* bytecode, SIZE_T length,
                              ID3D11ClassLinkage* linkage, ID3D11ComputeShader** out) {
  if (out) *out = nullptr;
  ReflectedShader reflected;
  if (linkage || !ReflectComputeShader(bytecode, length, core->vk().formatlessStorage, &reflected))
    return E_INVALIDARG;
  // With no output only the bytecode is validated; no pipeline is compiled.
  if (!out) return S_FALSE;
  auto* shader = new ComputeShader(std::move(core));
  const VkResult result = shader->Build(reflected);
  if (result != VK_SUCCESS) {
    shader->Release();
    // A missing feature is reported like bytecode the layer cannot bind, not as a device failure.
    return result == VK_ERROR_FEATURE_NOT_PRESENT ? E_INVALIDARG : ToHresult(result);
  }
  *out = shader;
  return S_OK;
}

ComputeShader::ComputeShader(std::shared_ptr<Core> core) : DeviceChild(std::move(core)) {}

ComputeShader::~ComputeShader() {
  // Either handle may be null: the second when no split was made, both when Build failed early.
  for (VkPipeline pipeline : {pipeline_, splitPipeline_})
    if (pipeline)
      core_->Retire([pipeline](const VulkanHandles& vk) {
        vk.fn.DestroyPipeline(vk.device, pipeline, vk.allocator);
      });
}

std::vector<VulkanObject> ComputeShader::VulkanObjects() const {
  std::vector<VulkanObject> objects;
  AppendVulkanObject(VK_OBJECT_TYPE_PIPELINE, pipeline_, &objects);
  AppendVulkanObject(VK_OBJECT_TYPE_PIPELINE, splitPipeline_, &objects);
  return objects;
}

// The layout must exist before CreatePipeline, which reads layout_. If the second pipeline fails,
// the whole build fails, even though the first was made.
VkResult ComputeShader::Build(const ReflectedShader& shader) {
  bindings_ = shader.bindings;
  VkResult result = core_->PipelineLayoutFor(bindings_, &layout_);
  if (result == VK_SUCCESS)
    result = CreatePipeline(shader.code, shader.entryPoint.c_str(), &pipeline_);
  const GroupShape& shape = shader.groupShape;
  const uint32_t subgroup = core_->vk().subgroupSize;
  // Splitting needs a group that extends along X only and is a whole multiple of the subgroup,
  // larger than one. With subgroups of 8, a width of 64 splits into 8 groups; 60 leaves a
  // remainder and 8 gains nothing.
  if (result != VK_SUCCESS || !shape.independent || subgroup == 0 || shape.size[1] != 1 ||
      shape.size[2] != 1 || shape.size[0] <= subgroup || shape.size[0] % subgroup != 0)
    return result;
  splitFactor_ = shape.size[0] / subgroup;
  return CreatePipeline(WithGroupWidth(shader.code, shape, subgroup), shader.entryPoint.c_str(),
                        &splitPipeline_);
}

VkResult ComputeShader::CreatePipeline(const std::vector<uint32_t>& code, const char* entryPoint,
                                       VkPipeline* out) {
  VkShaderModuleCreateInfo moduleInfo = {VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO};
  // Vulkan wants the size in bytes, while the vector counts 32-bit words.
  moduleInfo.codeSize = code.size() * sizeof(uint32_t);
  moduleInfo.pCode = code.data();
  const VulkanHandles& vk = core_->vk();
  VkShaderModule module = VK_NULL_HANDLE;
  if (!AllocationAllowed()) return VK_ERROR_OUT_OF_HOST_MEMORY;
  VkResult result = vk.fn.CreateShaderModule(vk.device, &moduleInfo, vk.allocator, &module);
  if (result != VK_SUCCESS) return result;

  VkComputePipelineCreateInfo pipelineInfo = {VK_STRUCTURE_TYPE_COMPUTE_PIPELINE_CREATE_INFO};
  pipelineInfo.stage.sType = VK_STRUCTURE_TYPE_PIPELINE_SHADER_STAGE_CREATE_INFO;
  pipelineInfo.stage.stage = VK_SHADER_STAGE_COMPUTE_BIT;
  pipelineInfo.stage.module = module;
  pipelineInfo.stage.pName = entryPoint;
  pipelineInfo.layout = layout_;
  // A failure here does not return at once, so that the module below is destroyed either way.
  result = AllocationAllowed() ? vk.fn.CreateComputePipelines(vk.device, core_->pipelineCache(), 1,
                                                              &pipelineInfo, vk.allocator, out)
                               : VK_ERROR_OUT_OF_HOST_MEMORY;
  vk.fn.DestroyShaderModule(vk.device, module, vk.allocator);  // the pipeline keeps what it needs
  return result;
}

// The caller must dispatch the value left in *groupsX with the returned pipeline; the two belong
// together. With a split factor of 8, a dispatch of 10 x 2 x 1 is 20 groups, below the threshold,
// and becomes 80 x 2 x 1. Y and Z stay, as only X is split.
VkPipeline ComputeShader::PipelineFor(uint32_t* groupsX, uint32_t groupsY, uint32_t groupsZ) const {
  // Widened before multiplying, since 65535 groups along each axis would overflow 32 bits.
  const uint64_t groups = uint64_t{*groupsX} * groupsY * groupsZ;
  // The scaled count may exceed the device's limit for X even when the original did not; the
  // original pipeline and count are then used.
  const uint64_t splitX = uint64_t{*groupsX} * splitFactor_;
  if (!splitPipeline_ || groups >= kEnoughGroups ||
      splitX > core_->vk().properties.limits.maxComputeWorkGroupCount[0])
    return pipeline_;
  *groupsX = static_cast<uint32_t>(splitX);
  return splitPipeline_;
}

}  // namespace d3d11vk
