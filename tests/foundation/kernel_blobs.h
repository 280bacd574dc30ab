// The six kernels of the original frame calls as the build generated them, to
// recognise which one the library handed to CreateComputeShader, and the
// library's later kernels by its own table.
#pragma once

#include <cstddef>
#include <span>
#include <string>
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

// The library's other kernels, in the order of the table that creates them
// (creation) or of their ids (release).
std::vector<const ORBIQ::KernelCode*> LaterKernelsByCreation();
std::vector<std::string> LaterKernelNamesById();

// The name of the kernel whose code is exactly bytecode, else nullptr.
const char* KernelName(const std::vector<std::byte>& bytecode);

}  // namespace lumisk_test
