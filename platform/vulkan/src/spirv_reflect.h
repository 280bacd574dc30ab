// Reads what the layer needs from a SPIR-V compute module: its entry point and
// the descriptor type of every binding, and rewrites storage-image formats.
#pragma once

#include <vulkan/vulkan.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "spirv_group_shape.h"

namespace d3d11vk {

struct ShaderBinding {
  uint32_t binding;
  VkDescriptorType type;
};

struct ReflectedShader {
  std::vector<uint32_t> code;  // the module, patched
  std::string entryPoint;
  std::vector<ShaderBinding> bindings;  // sorted by binding
  GroupShape groupShape;                // of the patched module
};

// False for anything that is not a well-formed compute module whose resources
// sit at the layer's bindings: b# -> # (0-9), t# -> 10 + #, s# -> 20 + #,
// u# -> 30 + # (0-7), all in set 0, no arrays of resources.
//
// HLSL compilers give RWTexture2D<float4> a fixed storage format (rgba32f).
// D3D11 lets one UAV declaration see any compatible format, so with
// formatlessStorage the format is rewritten to Unknown and the module gains the
// capabilities that allow reads and writes without a format.
bool ReflectComputeShader(const void* bytecode, size_t size, bool formatlessStorage,
                          ReflectedShader* out);

}  // namespace d3d11vk
