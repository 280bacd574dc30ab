// Whether a compute module depends on the shape of its thread groups, so that
// the layer may run it as smaller groups.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace d3d11vk {

struct GroupShape {
  uint32_t size[3] = {1, 1, 1};  // the LocalSize execution mode
  size_t sizeWord = 0;           // word offset of its x literal; 0 without one
  // True when the module uses no group-shared memory, no barrier, no group or
  // subgroup instruction and no builtin but the dispatch thread id: each
  // thread then computes the same whatever groups it is put in, and a dispatch
  // may run as more groups of fewer threads each.
  bool independent = false;
};

// The shape of a well-formed module (see ReflectComputeShader).
GroupShape ReadGroupShape(const std::vector<uint32_t>& words);

// The module with its group width (LocalSize x) replaced.
std::vector<uint32_t> WithGroupWidth(std::vector<uint32_t> words, const GroupShape& shape,
                                     uint32_t width);

}  // namespace d3d11vk
