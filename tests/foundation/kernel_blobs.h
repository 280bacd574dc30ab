// The six kernels of the original frame calls as the build generated them, to
// recognise which one the library handed to CreateComputeShader, and the
// library's other kernels by its own table.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "kernel_table.h"

namespace lumisk_test {

struct KernelBlob {
  const char* name;
  const void* code;
  size_t size;  // bytes
};

// The six in the order the library creates them, before any other kernel.
std::span<const KernelBlob> KernelBlobs();

// The name of the kernel whose code is exactly bytecode, else nullptr.
const char* KernelName(const std::vector<std::byte>& bytecode);

}  // namespace lumisk_test
