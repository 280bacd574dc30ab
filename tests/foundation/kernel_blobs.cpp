#include "kernel_blobs.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "kernels/IntegrateOnceCS.h"
#include "kernels/IntegrateTwiceCS.h"
#include "kernels/ResolveCS.h"
#include "kernels/SpreadBoxCS.h"
#include "kernels/SpreadTentBlockCS.h"
#include "kernels/SpreadTentCS.h"

namespace lumisk_test {
namespace {

bool IsOneOfTheSix(const ORBIQ::KernelCode& kernel) {
  const auto six = KernelBlobs();
  return std::any_of(six.begin(), six.end(), [&](const KernelBlob& blob) {
    return std::strcmp(blob.name, kernel.name) == 0;
  });
}

bool SameCode(const std::vector<std::byte>& bytecode, const void* code, size_t size) {
  return bytecode.size() == size && std::memcmp(bytecode.data(), code, size) == 0;
}

}  // namespace

std::span<const KernelBlob> KernelBlobs() {
  static const KernelBlob kBlobs[] = {
      {"SpreadTentCS", SpreadTentCS, sizeof(SpreadTentCS)},
      {"SpreadTentBlockCS", SpreadTentBlockCS, sizeof(SpreadTentBlockCS)},
      {"IntegrateOnceCS", IntegrateOnceCS, sizeof(IntegrateOnceCS)},
      {"ResolveCS", ResolveCS, sizeof(ResolveCS)},
      {"SpreadBoxCS", SpreadBoxCS, sizeof(SpreadBoxCS)},
      {"IntegrateTwiceCS", IntegrateTwiceCS, sizeof(IntegrateTwiceCS)},
  };
  return kBlobs;
}

std::vector<const ORBIQ::KernelCode*> LaterKernelsByCreation() {
  std::vector<const ORBIQ::KernelCode*> later;
  for (const ORBIQ::KernelCode& kernel : ORBIQ::kKernels)
    if (!IsOneOfTheSix(kernel)) later.push_back(&kernel);
  return later;
}

std::vector<std::string> LaterKernelNamesById() {
  std::vector<const ORBIQ::KernelCode*> later = LaterKernelsByCreation();
  std::sort(later.begin(), later.end(), [](auto* a, auto* b) { return a->id < b->id; });
  std::vector<std::string> names;
  for (const ORBIQ::KernelCode* kernel : later) names.push_back(kernel->name);
  return names;
}

const char* KernelName(const std::vector<std::byte>& bytecode) {
  for (const KernelBlob& blob : KernelBlobs())
    if (SameCode(bytecode, blob.code, blob.size)) return blob.name;
  for (const ORBIQ::KernelCode* kernel : LaterKernelsByCreation())
    if (SameCode(bytecode, kernel->code, kernel->size)) return kernel->name;
  return nullptr;
}

}  // namespace lumisk_test
