#include "kernel_table.h"

#if defined(LUMISK_NO_KERNELS)
// A compile-and-export check build, made where no kernel compiler for the
// target runs: it carries no kernel code, so Lumisk_Initialize fails.
#define LUMISK_KERNEL(name) \
  { k##name, #name, nullptr, 0 }
#else
// fxc's headers declare `const BYTE NAME[]`, glslangValidator's `const uint32_t
// NAME[]`; the table takes either as bytes through sizeof.
#include <d3d11.h>
#include <stdint.h>

#include "kernels/all_kernels.h"
#define LUMISK_KERNEL(name) \
  { k##name, #name, name, sizeof(name) }
#endif

namespace ORBIQ {
namespace {

// True when the table names every kernel exactly once.
constexpr bool NamesEachKernelOnce(const KernelCode (&table)[kKernelCount]) {
  for (int id = 0; id < kKernelCount; ++id) {
    int seen = 0;
    for (const KernelCode& entry : table) seen += entry.id == id;
    if (seen != 1) return false;
  }
  return true;
}

}  // namespace

constexpr KernelCode kKernels[kKernelCount] = {
    LUMISK_KERNEL(SpreadTentCS),          LUMISK_KERNEL(SpreadTentBlockCS),
    LUMISK_KERNEL(IntegrateOnceCS),       LUMISK_KERNEL(ResolveCS),
    LUMISK_KERNEL(SpreadBoxCS),           LUMISK_KERNEL(IntegrateTwiceCS),
    LUMISK_KERNEL(ResolveLinearCS),       LUMISK_KERNEL(SpreadTent64CS),
    LUMISK_KERNEL(SpreadTentBlock64CS),   LUMISK_KERNEL(SpreadBox64CS),
    LUMISK_KERNEL(IntegrateOnce64CS),     LUMISK_KERNEL(IntegrateTwice64CS),
    LUMISK_KERNEL(Resolve64CS),           LUMISK_KERNEL(ResolveLinear64CS),
    LUMISK_KERNEL(SpreadOctagonCS),       LUMISK_KERNEL(IntegrateEdgesCS),
    LUMISK_KERNEL(IntegrateAcrossCS),     LUMISK_KERNEL(SpreadOctagon64CS),
    LUMISK_KERNEL(IntegrateEdges64CS),    LUMISK_KERNEL(IntegrateAcross64CS),
    LUMISK_KERNEL(SpreadTentLayeredCS),   LUMISK_KERNEL(SpreadTentBlockLayeredCS),
    LUMISK_KERNEL(SpreadBoxLayeredCS),    LUMISK_KERNEL(SpreadOctagonLayeredCS),
    LUMISK_KERNEL(ResolveLayeredCS),      LUMISK_KERNEL(ResolveLayeredLinearCS),
    LUMISK_KERNEL(SpreadTentLayered64CS), LUMISK_KERNEL(SpreadTentBlockLayered64CS),
    LUMISK_KERNEL(SpreadBoxLayered64CS),  LUMISK_KERNEL(SpreadOctagonLayered64CS),
    LUMISK_KERNEL(ResolveLayered64CS),    LUMISK_KERNEL(ResolveLayeredLinear64CS),
};
static_assert(NamesEachKernelOnce(kKernels));

}  // namespace ORBIQ
