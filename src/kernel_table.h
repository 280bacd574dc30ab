// The compute kernels the library carries, compiled ahead of time.
#pragma once

#include <stddef.h>

namespace ORBIQ {

// Where the state keeps each kernel; Lumisk_Release releases them in this order.
enum KernelId {
  kSpreadTentCS,
  kSpreadTentBlockCS,
  kSpreadBoxCS,
  kResolveCS,
  kIntegrateOnceCS,
  kIntegrateTwiceCS,
  kResolveLinearCS,
  kSpreadOctagonCS,
  kIntegrateEdgesCS,
  kIntegrateAcrossCS,
  kSpreadTentLayeredCS,
  kSpreadTentBlockLayeredCS,
  kSpreadBoxLayeredCS,
  kSpreadOctagonLayeredCS,
  kResolveLayeredCS,
  kResolveLayeredLinearCS,
  // 64-bit sums
  kSpreadTent64CS,
  kSpreadTentBlock64CS,
  kSpreadBox64CS,
  kIntegrateOnce64CS,
  kIntegrateTwice64CS,
  kResolve64CS,
  kResolveLinear64CS,
  kSpreadOctagon64CS,
  kIntegrateEdges64CS,
  kIntegrateAcross64CS,
  kSpreadTentLayered64CS,
  kSpreadTentBlockLayered64CS,
  kSpreadBoxLayered64CS,
  kSpreadOctagonLayered64CS,
  kResolveLayered64CS,
  kResolveLayeredLinear64CS,
  kKernelCount
};

struct KernelCode {
  KernelId id;
  const char* name;  // the kernel's name in kernels/, such as "SpreadTentCS"
  const void* code;
  size_t size;  // bytes
};

// Every kernel once, in the order Lumisk_Initialize creates them.
extern const KernelCode kKernels[kKernelCount];

}  // namespace ORBIQ
