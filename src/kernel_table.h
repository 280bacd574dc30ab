// The six compute kernels the library carries, compiled ahead of time.
#pragma once

#include <stddef.h>

namespace ORBIQ {

// Indices in the order the kernels are created.
enum KernelId {
  kSpreadTentCS,
  kSpreadTentBlockCS,
  kIntegrateOnceCS,
  kResolveCS,
  kSpreadBoxCS,
  kIntegrateTwiceCS,
  kKernelCount
};

struct KernelCode {
  const void* code;
  size_t size;  // bytes
};

extern const KernelCode kKernels[kKernelCount];

}  // namespace ORBIQ
