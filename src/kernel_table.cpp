#include "kernel_table.h"

#if defined(LUMISK_NO_KERNELS)
// A compile-and-export check build, made where no kernel compiler for the
// target runs: it carries no kernel code, so Lumisk_Initialize fails.
#define LUMISK_ENTRY(name) {k##name, #name, nullptr, 0},
#else
// fxc's headers declare `const BYTE NAME[]`, glslangValidator's `const uint32_t
// NAME[]`; the table takes either as bytes through sizeof.
#include <d3d11.h>
#include <stdint.h>

#include "kernels/all_kernels.h"
#define LUMISK_ENTRY(name) {k##name, #name, name, sizeof(name)},
#endif

namespace ORBIQ {

// In the order of the ids.
constexpr KernelCode kKernels[kKernelCount] = {
#define LUMISK_KERNEL(name, ...) LUMISK_ENTRY(name##CS)
#define LUMISK_SUMS_KERNELS(name, ...) LUMISK_ENTRY(name##CS)
#include "kernel_list.h"
#undef LUMISK_KERNEL
#undef LUMISK_SUMS_KERNELS
#define LUMISK_KERNEL(name, ...)
#define LUMISK_SUMS_KERNELS(name, ...) LUMISK_ENTRY(name##64CS)
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#define LUMISK_SUMS_KERNELS(name, ...) LUMISK_ENTRY(name##AlphaCS)
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#define LUMISK_SUMS_KERNELS(name, ...) LUMISK_ENTRY(name##Alpha64CS)
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#undef LUMISK_KERNEL
};

constexpr bool InIdOrder() {
  for (int id = 0; id < kKernelCount; ++id)
    if (kKernels[id].id != id) return false;
  return true;
}
static_assert(InIdOrder(), "the table lists every kernel once, in the order of the ids");

}  // namespace ORBIQ
