// The compute kernels the library carries, compiled ahead of time, as listed
// in kernel_list.h.
#pragma once

#include <stddef.h>

#include <bitset>

#include "precision.h"

namespace ORBIQ {

// Where the state keeps each kernel; Lumisk_Release releases them in this
// order: the list's kernels on 32-bit sums, then on 64-bit sums, then those
// with alpha on 32-bit and on 64-bit sums.
enum KernelId {
#define LUMISK_KERNEL(name, ...) k##name##CS,
#define LUMISK_SUMS_KERNELS(name, ...) k##name##CS,
#include "kernel_list.h"
#undef LUMISK_KERNEL
#undef LUMISK_SUMS_KERNELS
#define LUMISK_KERNEL(name, ...)
#define LUMISK_SUMS_KERNELS(name, ...) k##name##64CS,
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#define LUMISK_SUMS_KERNELS(name, ...) k##name##AlphaCS,
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#define LUMISK_SUMS_KERNELS(name, ...) k##name##Alpha64CS,
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#undef LUMISK_KERNEL
  kKernelCount
};

// A set of kernels, by KernelId.
using KernelSet = std::bitset<kKernelCount>;

// The kernel of the list's line that `kernel` names (its variant on 32-bit
// sums without alpha) for grids of that kind; a kernel that touches no grid
// is its own.
constexpr KernelId KernelFor(KernelId kernel, SumsKind sums) {
  switch (kernel) {
#define LUMISK_KERNEL(name, ...)
#define LUMISK_SUMS_KERNELS(name, ...)                                                           \
  case k##name##CS:                                                                              \
    return sums.alpha                                                                            \
               ? (sums.precision == LUMISK_PRECISION_64 ? k##name##Alpha64CS : k##name##AlphaCS) \
               : (sums.precision == LUMISK_PRECISION_64 ? k##name##64CS : k##name##CS);
#include "kernel_list.h"
#undef LUMISK_SUMS_KERNELS
#undef LUMISK_KERNEL
    default: return kernel;
  }
}

// Whether a footprint's occluded spread cuts its footprint: CUT on its
// LUMISK_SPREAD_KERNELS line.
constexpr bool CutBy(KernelId occludedSpread) {
  switch (occludedSpread) {
#define LUMISK_KERNEL(name, ...)
#define LUMISK_SUMS_KERNELS(name, ...)
#define LUMISK_CUT_IS_CUT true
#define LUMISK_CUT_IS_UNCUT false
#define LUMISK_SPREAD_KERNELS(name, source, cut) \
  case k##name##OccludedCS:                      \
    return LUMISK_CUT_IS_##cut;
#include "kernel_list.h"
#undef LUMISK_SPREAD_KERNELS
#undef LUMISK_CUT_IS_UNCUT
#undef LUMISK_CUT_IS_CUT
#undef LUMISK_SUMS_KERNELS
#undef LUMISK_KERNEL
    default: return false;
  }
}

struct KernelCode {
  KernelId id;
  const char* name;  // the kernel's name, such as "SpreadTentCS" or "SpreadTent64CS"
  const void* code;
  size_t size;  // bytes
};

// Every kernel once, indexed by its id.
extern const KernelCode kKernels[kKernelCount];

}  // namespace ORBIQ
