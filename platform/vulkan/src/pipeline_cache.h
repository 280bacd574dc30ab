// The device's VkPipelineCache, kept on disk between runs so that compute
// pipelines are not compiled again each time a process creates its shaders.
//
// Nothing about the cache can fail the device: a missing, stale or damaged
// file starts an empty cache, and a directory that cannot be written to
// leaves the cache in memory only. LUMISK_VK_PIPELINE_CACHE=0 turns it off.
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

#include "instance.h"
#include "pipeline_cache_file.h"

namespace d3d11vk {

class PipelineCache {
 public:
  PipelineCache() = default;
  PipelineCache(const PipelineCache&) = delete;
  PipelineCache& operator=(const PipelineCache&) = delete;

  // Creates the cache from the device's file where it is valid, else empty;
  // handle() stays null when the cache is off or cannot be created.
  void Open(const VulkanHandles& vk);
  // Writes the cache back if its data differs from the file's, and destroys it.
  void Close(const VulkanHandles& vk);

  VkPipelineCache handle() const { return cache_; }

 private:
  void Save(const VulkanHandles& vk);

  VkPipelineCache cache_ = VK_NULL_HANDLE;
  PipelineCacheKey key_;
  std::string directory_;
  std::string fileName_;
  std::vector<uint8_t> onDisk_;  // the payload the file holds, empty when none is valid
};

}  // namespace d3d11vk
