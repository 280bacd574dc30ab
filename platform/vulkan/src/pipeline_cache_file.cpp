/*
 * Wraps the bytes of a Vulkan pipeline cache in a header naming the device and driver they came
 * from, and hands them back only if everything still agrees. Encoding and decoding mirror each
 * other over one fixed struct that is copied byte for byte. The same key picks the file name and
 * is stored in the header, so a renamed file is still refused on another device. Decoding runs
 * from cheap to costly: sizes, magic and key first, then the checksum, then the header Vulkan
 * itself puts at the front of the payload. Nothing here touches the disk.
 */
#include "pipeline_cache_file.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <type_traits>
#include <utility>

namespace d3d11vk {
namespace {

constexpr char kMagic[8] = {'L', 'M', 'S', 'K', 'P', 'C', '0', '1'};

// Member order is the file format. The first members take 8 + 4 * 4 + 16 = 40 bytes, which puts
// the 64-bit fields on an 8-byte boundary without padding.
struct FileHeader {
  char magic[8];
  uint32_t headerBytes;
  uint32_t vendorID;
  uint32_t deviceID;
  uint32_t driverVersion;
  uint8_t uuid[VK_UUID_SIZE];
  uint64_t payloadBytes;
  uint64_t payloadChecksum;
};
static_assert(std::is_trivially_copyable_v<FileHeader>);
static_assert(sizeof(FileHeader) == 56, "the layout in pipeline_cache_file.h");
static_assert(offsetof(FileHeader, uuid) == 24 && offsetof(FileHeader, payloadBytes) == 40);

// The multiplication wraps modulo 2^64, as the hash intends. With a count of zero the pointer is
// not read and the starting value is returned.
uint64_t Fnv1a64(const uint8_t* bytes, size_t count) {
  uint64_t hash = 14695981039346656037ull;
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 1099511628211ull;
  }
  return hash;
}

bool SameKey(const PipelineCacheKey& key, const FileHeader& header) {
  return header.vendorID == key.vendorID && header.deviceID == key.deviceID &&
         header.driverVersion == key.driverVersion &&
         std::memcmp(header.uuid, key.uuid, VK_UUID_SIZE) == 0;
}

// The checks a driver may skip on its own: data it did not write can crash it.
bool VulkanHeaderMatches(const PipelineCacheKey& key, const std::vector<uint8_t>& payload) {
  VkPipelineCacheHeaderVersionOne header;
  if (payload.size() < sizeof header) return false;
  // Copied out rather than cast, since the byte vector holds no object of the header's type.
  std::memcpy(&header, payload.data(), sizeof header);
  // This header has no driver version; only SameKey compares that.
  return header.headerSize >= sizeof header && header.headerSize <= payload.size() &&
         header.headerVersion == VK_PIPELINE_CACHE_HEADER_VERSION_ONE &&
         header.vendorID == key.vendorID && header.deviceID == key.deviceID &&
         std::memcmp(header.pipelineCacheUUID, key.uuid, VK_UUID_SIZE) == 0;
}

}  // namespace

PipelineCacheKey PipelineCacheKeyOf(const VkPhysicalDeviceProperties& properties) {
  PipelineCacheKey key;
  key.vendorID = properties.vendorID;
  key.deviceID = properties.deviceID;
  key.driverVersion = properties.driverVersion;
  std::memcpy(key.uuid, properties.pipelineCacheUUID, VK_UUID_SIZE);
  return key;
}

std::string PipelineCacheFileName(const PipelineCacheKey& key) {
  // Three groups of eight digits, each with its dash, make 27 characters and a NUL.
  char ids[40];
  std::snprintf(ids, sizeof ids, "%08x-%08x-%08x-", key.vendorID, key.deviceID, key.driverVersion);
  std::string name = std::string("pipelines-") + ids;
  for (uint8_t byte : key.uuid) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", byte);
    name += hex;
  }
  return name + ".bin";
}

std::vector<uint8_t> EncodePipelineCacheFile(const PipelineCacheKey& key,
                                             const std::vector<uint8_t>& payload) {
  FileHeader header = {};
  std::memcpy(header.magic, kMagic, sizeof kMagic);
  header.headerBytes = sizeof header;
  header.vendorID = key.vendorID;
  header.deviceID = key.deviceID;
  header.driverVersion = key.driverVersion;
  std::memcpy(header.uuid, key.uuid, VK_UUID_SIZE);
  header.payloadBytes = payload.size();
  header.payloadChecksum = Fnv1a64(payload.data(), payload.size());
  std::vector<uint8_t> file(sizeof header + payload.size());
  std::memcpy(file.data(), &header, sizeof header);
  // An empty vector may return a null pointer, which memcpy must not be given even for zero bytes.
  if (!payload.empty()) std::memcpy(file.data() + sizeof header, payload.data(), payload.size());
  return file;
}

bool DecodePipelineCacheFile(const PipelineCacheKey& key, const std::vector<uint8_t>& file,
                             std::vector<uint8_t>* payload) {
  FileHeader header;
  // Must come first: the subtraction of the header size below would wrap for a shorter file. A
  // file of 100 bytes has to declare a payload of 44.
  if (file.size() < sizeof header) return false;
  std::memcpy(&header, file.data(), sizeof header);
  if (std::memcmp(header.magic, kMagic, sizeof kMagic) != 0 ||
      header.headerBytes != sizeof header || !SameKey(key, header) ||
      header.payloadBytes != file.size() - sizeof header)
    return false;
  const uint8_t* body = file.data() + sizeof header;
  if (Fnv1a64(body, file.size() - sizeof header) != header.payloadChecksum) return false;
  // Checked as a separate copy, so the caller's vector stays as it was on every false return.
  std::vector<uint8_t> candidate(body, file.data() + file.size());
  if (!VulkanHeaderMatches(key, candidate)) return false;
  *payload = std::move(candidate);
  return true;
}

}  // namespace d3d11vk
