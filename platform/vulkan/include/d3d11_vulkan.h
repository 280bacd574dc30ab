// The Direct3D 11 compute subset of <d3d11.h> implemented on Vulkan 1.3.
//
// One factory creates a device and its immediate context. The device runs
// the SPIR-V our kernel build makes from HLSL, with registers mapped to
// bindings b# -> #, t# -> 10 + #, s# -> 20 + #, u# -> 30 + #.
//
// Float-to-integer conversions saturate and turn NaN into 0, as in shader
// model 5.0: the layer rewrites each one, since SPIR-V leaves them undefined.
//
// Environment:
//   LUMISK_VK_DEVICE=<index or name>
//                              pick a physical device by its enumeration index
//                              or a part of its name (default: the first
//                              discrete GPU, else the first suitable device,
//                              which is lavapipe on a machine without a GPU)
//   LUMISK_VK_VALIDATION=1     enable VK_LAYER_KHRONOS_validation where it is
//                              installed and count its messages
//   LUMISK_VK_PIPELINE_CACHE=0 neither read nor write the pipeline cache, which
//                              otherwise keeps compiled compute pipelines in
//                              $XDG_CACHE_HOME/lumisk (when XDG_CACHE_HOME is
//                              absolute) or $HOME/.cache/lumisk, one file per
//                              device and driver version, written when a
//                              device is destroyed and its cache has changed
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// Creates a device and its immediate context, each holding one reference.
// E_FAIL when no Vulkan device with the features the layer needs exists.
HRESULT CreateVulkanD3D11Device(ID3D11Device** ppDevice, ID3D11DeviceContext** ppContext);

namespace d3d11vk {

// Validation-layer warnings and errors reported since the process started.
uint64_t ValidationMessageCount();

// Device objects (buffers, textures, views, samplers, shaders, devices and
// contexts) of every device that are alive now.
uint64_t LiveObjectCount();

// Test-only fault injection: the nth Vulkan object creation or memory
// allocation from now on (1 = the next one) fails as if out of memory, and
// the D3D11 call that needed it returns E_OUTOFMEMORY. 0 switches it off.
void FailNthAllocation(uint64_t n);

// Vulkan object creations and allocations made so far, for finding the
// range of n a sequence of calls reaches.
uint64_t AllocationCount();

// Test-only fault injection: the nth ID3D11DeviceContext::Map from now on
// (1 = the next one) fails with E_OUTOFMEMORY and maps nothing. 0 switches
// it off.
void FailNthMap(uint64_t n);

// Maps made so far, for finding the range of n a sequence of calls reaches.
uint64_t MapCount();

// Bytes of pipeline-cache data that devices were created with, read from
// their files since the process started; a missing or rejected file adds 0.
uint64_t PipelineCacheBytesLoaded();

// Pipeline-cache files that devices wrote since the process started.
uint64_t PipelineCacheFilesWritten();

// Test-only: each Vulkan object behind a device child the layer created, by
// kind ("buffer", "device memory", "image", "image view", "pipeline",
// "sampler"), with the name vkSetDebugUtilsObjectNameEXT last accepted for it
// ("" for none). A debug name (SetPrivateData with WKPDID_D3DDebugObjectName)
// names them all. Empty for the context and for views of buffers, which own no
// Vulkan object.
struct VulkanObjectName {
  std::string kind;
  std::string name;
};
std::vector<VulkanObjectName> VulkanObjectNames(ID3D11DeviceChild* child);

// True when a Vulkan device that is not a CPU has what the layer needs: a
// GPU rather than a software rasterizer such as lavapipe. Creates and destroys
// a Vulkan instance of its own to find out.
bool HasHardwareDevice();

// Milliseconds the device spent executing the commands submitted by the last
// Flush, or by the last Map that had to submit work; false when the device
// has no timestamps or nothing has been submitted yet.
bool LastSubmissionDeviceMilliseconds(ID3D11DeviceContext* context, double* milliseconds);

// Runs `createInstance` and keeps every shared object it loaded (the drivers,
// the layers) loaded for the life of the process, as the layer does for its
// own instances: for programs that create instances of their own beside it,
// whose drivers would otherwise load again with each instance and leave
// leak checkers unable to see the memory they keep.
void KeepModulesLoadedBy(const std::function<void()>& createInstance);

}  // namespace d3d11vk
