// The compute kernels the library carries, compiled ahead of time, as listed
// in kernel_list.h.
#pragma once

#include <stddef.h>

#include <bitset>

namespace ORBIQ {

// Where the state keeps each kernel; Lumisk_Release releases them in this order.
enum KernelId {
#define LUMISK_KERNEL(name, ...) k##name,
#include "kernel_list.h"
#undef LUMISK_KERNEL
  kKernelCount
};

// A set of kernels, by KernelId.
using KernelSet = std::bitset<kKernelCount>;

struct KernelCode {
  KernelId id;
  const char* name;  // the kernel's name in kernel_list.h, such as "SpreadTentCS"
  const void* code;
  size_t size;  // bytes
};

// Every kernel once, indexed by its id.
extern const KernelCode kKernels[kKernelCount];

}  // namespace ORBIQ
