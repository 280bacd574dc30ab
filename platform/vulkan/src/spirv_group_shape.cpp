/*
 * Walks a SPIR-V instruction stream once to find the LocalSize literals and to decide whether a
 * thread could tell which group it runs in. ReadGroupShape steps by each instruction's word count
 * and asks GroupIndependent about it until one fails. WithGroupWidth later patches the x size
 * through the recorded word offset. That offset fits only the words it was read from, so an edit
 * that moves instructions has to come before the read.
 */
#include "spirv_group_shape.h"

namespace d3d11vk {
namespace {

// Opcodes, decorations and enumerants of the SPIR-V specification.
constexpr uint32_t kHeaderWords = 5;
constexpr uint32_t kOpExecutionMode = 16;
constexpr uint32_t kOpCapability = 17;
constexpr uint32_t kOpTypePointer = 32;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kOpMemberDecorate = 72;
constexpr uint32_t kOpControlBarrier = 224;
constexpr uint32_t kOpGroupFirst = 259;  // OpGroupAsyncCopy ... OpGroupSMax
constexpr uint32_t kOpGroupLast = 271;
constexpr uint32_t kOpExecutionModeId = 331;
constexpr uint32_t kOpGroupNonUniformFirst = 333;  // OpGroupNonUniformElect ...
constexpr uint32_t kOpGroupNonUniformLast = 366;   // ... OpGroupNonUniformQuadSwap
constexpr uint32_t kExecutionModeLocalSize = 17;
constexpr uint32_t kDecorationBuiltIn = 11;
constexpr uint32_t kBuiltInGlobalInvocationId = 28;
constexpr uint32_t kStorageWorkgroup = 4;
constexpr uint32_t kCapabilityGroups = 18;
constexpr uint32_t kCapabilityGroupNonUniformFirst = 61;  // GroupNonUniform ... Quad
constexpr uint32_t kCapabilityGroupNonUniformLast = 68;
constexpr uint32_t kCapabilitySubgroupBallotKHR = 4423;
constexpr uint32_t kCapabilitySubgroupVoteKHR = 4431;

bool GroupCapability(uint32_t capability) {
  return capability == kCapabilityGroups || capability == kCapabilitySubgroupBallotKHR ||
         capability == kCapabilitySubgroupVoteKHR ||
         (capability >= kCapabilityGroupNonUniformFirst &&
          capability <= kCapabilityGroupNonUniformLast);
}

bool Between(uint32_t value, uint32_t first, uint32_t last) {
  return value >= first && value <= last;
}

// False for an instruction through which a thread can see its group.
bool GroupIndependent(const uint32_t* op, uint32_t count) {
  // The low 16 bits of the first word are the opcode and the high 16 the length in words:
  // 0x00040047 is a four-word OpDecorate (71).
  const uint32_t opcode = op[0] & 0xFFFF;
  switch (opcode) {
    // In these cases an instruction too short to hold the operand counts as independent, so
    // nothing past its end is read.
    case kOpCapability: return count < 2 || !GroupCapability(op[1]);
    case kOpDecorate:
      return count < 4 || op[2] != kDecorationBuiltIn || op[3] == kBuiltInGlobalInvocationId;
    case kOpMemberDecorate:
      return count < 5 || op[3] != kDecorationBuiltIn || op[4] == kBuiltInGlobalInvocationId;
    case kOpTypePointer: return count < 3 || op[2] != kStorageWorkgroup;
    case kOpVariable: return count < 4 || op[3] != kStorageWorkgroup;
    case kOpControlBarrier:
    case kOpExecutionModeId: return false;  // a LocalSizeId cannot be rewritten here
    default:
      return !Between(opcode, kOpGroupFirst, kOpGroupLast) &&
             !Between(opcode, kOpGroupNonUniformFirst, kOpGroupNonUniformLast);
  }
}

}  // namespace

GroupShape ReadGroupShape(const std::vector<uint32_t>& words) {
  GroupShape shape;
  bool independent = true;
  for (size_t at = kHeaderWords; at < words.size();) {
    const uint32_t* op = &words[at];
    const uint32_t count = op[0] >> 16;
    // With a zero length the walk would stay at this word for ever.
    if (count == 0) break;  // not well formed: left as it is
    // The operands are the entry point, the mode, then x, y and z, hence at least six words. If
    // the mode occurs twice, the last one wins.
    if ((op[0] & 0xFFFF) == kOpExecutionMode && count >= 6 && op[2] == kExecutionModeLocalSize) {
      shape.size[0] = op[3];
      shape.size[1] = op[4];
      shape.size[2] = op[5];
      shape.sizeWord = at + 3;
    }
    independent = independent && GroupIndependent(op, count);
    at += count;
  }
  // Without a LocalSize there is no literal to patch, so the module is reported as dependent.
  // Offset 0 can mean "none" because the header fills the first five words.
  shape.independent = independent && shape.sizeWord != 0;
  return shape;
}

std::vector<uint32_t> WithGroupWidth(std::vector<uint32_t> words, const GroupShape& shape,
                                     uint32_t width) {
  // Only x changes: a 64x1x1 group given width 16 becomes 16x1x1, and covering the same threads
  // then takes four times as many groups in x.
  if (shape.sizeWord != 0 && shape.sizeWord < words.size()) words[shape.sizeWord] = width;
  return words;
}

}  // namespace d3d11vk
