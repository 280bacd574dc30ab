// The pipeline-cache file: which device it belongs to, and whether its
// contents survived the trip to disk and back.
//
// Layout (host byte order; the file never leaves the machine that wrote it):
//   offset  0  char[8]   magic "LMSKPC01"
//           8  uint32    header bytes (56)
//          12  uint32    vendorID       (the key: VkPhysicalDeviceProperties)
//          16  uint32    deviceID
//          20  uint32    driverVersion
//          24  uint8[16] pipelineCacheUUID
//          40  uint64    payload bytes
//          48  uint64    FNV-1a (64-bit) of the payload
//          56  payload: what vkGetPipelineCacheData returned
#pragma once

#include <vulkan/vulkan.h>

#include <cstdint>
#include <string>
#include <vector>

namespace d3d11vk {

// What must match for a driver to be handed the data: another driver, or
// another version of the same one, never reads it.
struct PipelineCacheKey {
  uint32_t vendorID = 0;
  uint32_t deviceID = 0;
  uint32_t driverVersion = 0;
  uint8_t uuid[VK_UUID_SIZE] = {};
};

PipelineCacheKey PipelineCacheKeyOf(const VkPhysicalDeviceProperties& properties);

// A file name carrying the whole key, so devices and drivers sharing a
// directory each keep a file of their own.
std::string PipelineCacheFileName(const PipelineCacheKey& key);

std::vector<uint8_t> EncodePipelineCacheFile(const PipelineCacheKey& key,
                                             const std::vector<uint8_t>& payload);

// The payload of a file written for `key` that arrived whole, and whose
// Vulkan cache header names the same device; false for anything else, from
// an empty file to a flipped bit.
bool DecodePipelineCacheFile(const PipelineCacheKey& key, const std::vector<uint8_t>& file,
                             std::vector<uint8_t>* payload);

}  // namespace d3d11vk
