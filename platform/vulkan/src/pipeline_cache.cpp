/*
 * Loads the pipeline cache from disk when the device opens and writes it back on closing if it
 * changed. Open settles the directory, key and file name that Save uses later, so it has to run
 * first. A null `cache_` means there is no cache, and Close then does nothing.
 */
#include "pipeline_cache.h"

#include <cstdlib>
#include <cstring>
#include <utility>

#include "counters.h"
#include "pipeline_cache_disk.h"

namespace d3d11vk {
namespace {

bool CacheEnabled() {
  const char* value = std::getenv("LUMISK_VK_PIPELINE_CACHE");
  // On by default: only the exact value "0" disables it.
  return !value || std::strcmp(value, "0") != 0;
}

VkResult CreateCache(const VulkanHandles& vk, const std::vector<uint8_t>& initialData,
                     VkPipelineCache* out) {
  VkPipelineCacheCreateInfo info = {VK_STRUCTURE_TYPE_PIPELINE_CACHE_CREATE_INFO};
  info.initialDataSize = initialData.size();
  info.pInitialData = initialData.empty() ? nullptr : initialData.data();
  return vk.fn.CreatePipelineCache(vk.device, &info, vk.allocator, out);
}

}  // namespace

void PipelineCache::Open(const VulkanHandles& vk) {
  if (!CacheEnabled()) return;
  directory_ = PipelineCacheDirectory();
  if (directory_.empty()) return;
  key_ = PipelineCacheKeyOf(vk.properties);
  fileName_ = PipelineCacheFileName(key_);

  std::vector<uint8_t> file;
  // The order matters: the file is read, then checked against this device's key, and only a
  // payload that passes reaches the driver.
  if (ReadWholeFile(directory_ + "/" + fileName_, &file) &&
      DecodePipelineCacheFile(key_, file, &onDisk_) &&
      CreateCache(vk, onDisk_, &cache_) == VK_SUCCESS) {
    CountPipelineCacheLoaded(onDisk_.size());
    return;
  }
  // Whatever the file held is not worth keeping: the first save replaces it.
  onDisk_.clear();
  if (CreateCache(vk, {}, &cache_) != VK_SUCCESS) cache_ = VK_NULL_HANDLE;
}

void PipelineCache::Close(const VulkanHandles& vk) {
  if (!cache_) return;
  Save(vk);
  vk.fn.DestroyPipelineCache(vk.device, cache_, vk.allocator);
  cache_ = VK_NULL_HANDLE;
}

void PipelineCache::Save(const VulkanHandles& vk) {
  size_t size = 0;
  // The first call asks only for the size; an empty cache is not written.
  if (vk.fn.GetPipelineCacheData(vk.device, cache_, &size, nullptr) != VK_SUCCESS || size == 0)
    return;
  std::vector<uint8_t> data(size);
  if (vk.fn.GetPipelineCacheData(vk.device, cache_, &size, data.data()) != VK_SUCCESS) return;
  // The second call may return fewer bytes than announced, so the buffer is cut to what was
  // written.
  data.resize(size);
  // Unchanged data leaves the file alone.
  if (data == onDisk_) return;
  if (!ReplaceFile(directory_, fileName_, EncodePipelineCacheFile(key_, data))) return;
  CountPipelineCacheWritten();
  // Updated only after the file was replaced, so `onDisk_` keeps matching it when writing fails.
  onDisk_ = std::move(data);
}

}  // namespace d3d11vk
