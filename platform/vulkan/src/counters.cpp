/*
 * Keeps process-wide atomic counts that any thread can update without a lock. The allocation and
 * map counts also drive fault injection: FailNthAllocation and FailNthMap store the absolute
 * number of the call to fail, and AllocationAllowed and MapAllowed compare each new number with
 * it.
 */
#include "counters.h"

#include <atomic>
#include <cstdint>

#include "d3d11_vulkan.h"

namespace d3d11vk {
namespace {

std::atomic<uint64_t> g_liveObjects{0};
std::atomic<uint64_t> g_validationMessages{0};
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_failAt{0};  // allocation number that fails; 0 = none
std::atomic<uint64_t> g_maps{0};
std::atomic<uint64_t> g_failMapAt{0};  // map number that fails; 0 = none
std::atomic<uint64_t> g_pipelineCacheBytesLoaded{0};
std::atomic<uint64_t> g_pipelineCacheFilesWritten{0};

}  // namespace

void CountObjectCreated() {
  ++g_liveObjects;
}
void CountObjectDestroyed() {
  --g_liveObjects;
}
void CountValidationMessage() {
  ++g_validationMessages;
}

void CountPipelineCacheLoaded(uint64_t bytes) {
  g_pipelineCacheBytesLoaded += bytes;
}
void CountPipelineCacheWritten() {
  ++g_pipelineCacheFilesWritten;
}

bool AllocationAllowed() {
  // The increment gives each caller its own number, so one call fails and those after it succeed
  // again.
  const uint64_t number = ++g_allocations;
  return number != g_failAt.load();
}

bool MapAllowed() {
  const uint64_t number = ++g_maps;
  return number != g_failMapAt.load();
}

uint64_t ValidationMessageCount() {
  return g_validationMessages.load();
}
uint64_t LiveObjectCount() {
  return g_liveObjects.load();
}
uint64_t AllocationCount() {
  return g_allocations.load();
}

void FailNthAllocation(uint64_t n) {
  // With 10 allocations counted and n = 3, number 13 fails. Numbering starts at 1, so a stored 0
  // matches no call and switches the fault off.
  g_failAt = n == 0 ? 0 : g_allocations.load() + n;
}

uint64_t MapCount() {
  return g_maps.load();
}

void FailNthMap(uint64_t n) {
  g_failMapAt = n == 0 ? 0 : g_maps.load() + n;
}

uint64_t PipelineCacheBytesLoaded() {
  return g_pipelineCacheBytesLoaded.load();
}
uint64_t PipelineCacheFilesWritten() {
  return g_pipelineCacheFilesWritten.load();
}

}  // namespace d3d11vk
