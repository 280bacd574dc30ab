#include "kernel_table.h"

#if defined(LUMISK_NO_KERNELS)
// A compile-and-export check build, made where no kernel compiler for the
// target runs: it carries no kernel code, so Lumisk_Initialize fails.
#define LUMISK_KERNEL(name, ...) {k##name, #name, nullptr, 0},
#else
// fxc's headers declare `const BYTE NAME[]`, glslangValidator's `const uint32_t
// NAME[]`; the table takes either as bytes through sizeof.
#include <d3d11.h>
#include <stdint.h>

#include "kernels/all_kernels.h"
#define LUMISK_KERNEL(name, ...) {k##name, #name, name, sizeof(name)},
#endif

namespace ORBIQ {

// In the order of the list, which is the order of the ids.
constexpr KernelCode kKernels[kKernelCount] = {
#include "kernel_list.h"
};

}  // namespace ORBIQ
