/*
 * Recognises a compute kernel by its exact bytes. KernelName searches the six kernels built into
 * this table first and the library's own table second, so those six are identified without relying
 * on the library's data.
 */
#include "kernel_blobs.h"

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

bool SameCode(const std::vector<std::byte>& bytecode, const void* code, size_t size) {
  // The sizes must match first, since memcmp reads size bytes from both sides.
  return bytecode.size() == size && std::memcmp(bytecode.data(), code, size) == 0;
}

}  // namespace

std::span<const KernelBlob> KernelBlobs() {
  // The order counts: the initialise tests match creations to these entries by index. sizeof gives
  // the code's length only because the names are arrays.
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

const char* KernelName(const std::vector<std::byte>& bytecode) {
  for (const KernelBlob& blob : KernelBlobs())
    if (SameCode(bytecode, blob.code, blob.size)) return blob.name;
  for (const ORBIQ::KernelCode& kernel : ORBIQ::kKernels)
    if (SameCode(bytecode, kernel.code, kernel.size)) return kernel.name;
  return nullptr;
}

}  // namespace lumisk_test
