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

const char* KernelName(const std::vector<std::byte>& bytecode) {
  for (const KernelBlob& blob : KernelBlobs())
    if (bytecode.size() == blob.size && std::memcmp(bytecode.data(), blob.code, blob.size) == 0)
      return blob.name;
  return nullptr;
}

}  // namespace lumisk_test
