// The six kernels as the build generated them, to recognise which one the
// library handed to CreateComputeShader.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace lumisk_test {

struct KernelBlob {
  const char* name;
  const void* code;
  size_t size;  // bytes
};

// In the order the library creates them.
std::span<const KernelBlob> KernelBlobs();

// The name of the kernel whose code is exactly bytecode, else nullptr.
const char* KernelName(const std::vector<std::byte>& bytecode);

}  // namespace lumisk_test
