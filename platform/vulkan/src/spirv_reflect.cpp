/*
 * Checks a compute module, derives its descriptor bindings and patches its code. Parse collects
 * decorations, types and variables into a Module in one pass; ReflectComputeShader then joins them
 * by result id, since a variable's binding, pointer type and pointee are declared by separate
 * instructions. The patches run only after all binding checks, and in a fixed order, because the
 * first one uses word offsets that Parse recorded and the group shape must describe the final
 * words. The output is written only on success.
 */
#include "spirv_reflect.h"

#include <algorithm>
#include <cstring>
#include <unordered_map>
#include <unordered_set>

#include "spirv_conversions.h"

namespace d3d11vk {
namespace {

// Opcodes, decorations and enumerants of the SPIR-V specification.
constexpr uint32_t kMagic = 0x07230203;
constexpr uint32_t kHeaderWords = 5;
constexpr uint32_t kOpCapability = 17;
constexpr uint32_t kOpEntryPoint = 15;
constexpr uint32_t kOpTypeImage = 25;
constexpr uint32_t kOpTypeSampler = 26;
constexpr uint32_t kOpTypeSampledImage = 27;
constexpr uint32_t kOpTypeArray = 28;
constexpr uint32_t kOpTypeRuntimeArray = 29;
constexpr uint32_t kOpTypeStruct = 30;
constexpr uint32_t kOpTypePointer = 32;
constexpr uint32_t kOpVariable = 59;
constexpr uint32_t kOpDecorate = 71;
constexpr uint32_t kDecorationBlock = 2;
constexpr uint32_t kDecorationBufferBlock = 3;
constexpr uint32_t kDecorationBinding = 33;
constexpr uint32_t kDecorationDescriptorSet = 34;
constexpr uint32_t kStorageUniformConstant = 0;
constexpr uint32_t kStorageUniform = 2;
constexpr uint32_t kStoragePushConstant = 9;
constexpr uint32_t kStorageBuffer = 12;
constexpr uint32_t kExecutionModelGLCompute = 5;
constexpr uint32_t kDimBuffer = 5;
constexpr uint32_t kCapabilityReadWithoutFormat = 55;
constexpr uint32_t kCapabilityWriteWithoutFormat = 56;

struct Variable {
  uint32_t pointerType;
  uint32_t storageClass;
};

// Facts gathered by Parse, keyed by result id. Types are kept as word offsets, not pointers, and
// the offsets hold only until an instruction is inserted into the module.
struct Module {
  std::unordered_map<uint32_t, uint32_t> binding, set;
  std::unordered_set<uint32_t> block, bufferBlock;
  std::unordered_map<uint32_t, uint32_t> typeOpcode;  // result id -> opcode
  std::unordered_map<uint32_t, size_t> typeWord;      // result id -> word offset
  std::unordered_map<uint32_t, uint32_t> pointee;     // pointer type -> pointee type
  std::unordered_map<uint32_t, Variable> variables;
  std::unordered_set<uint32_t> capabilities;
  std::vector<size_t> storageImages;  // word offsets of OpTypeImage with Sampled = 2
  std::string entryPoint;
  int computeEntryPoints = 0;
};

// Walks the instruction stream; false if any instruction runs past the end.
bool Parse(const std::vector<uint32_t>& words, Module* module) {
  for (size_t at = kHeaderWords; at < words.size();) {
    const uint32_t count = words[at] >> 16;
    const uint32_t opcode = words[at] & 0xFFFF;
    // A zero length would never advance, and a length past the end would let the cases below read
    // outside the vector. For example, a four-word instruction starting at word 98 of 100 is
    // refused.
    if (count == 0 || at + count > words.size()) return false;
    const uint32_t* op = &words[at];
    switch (opcode) {
      case kOpCapability:
        if (count >= 2) module->capabilities.insert(op[1]);
        break;
      case kOpEntryPoint:
        if (count >= 4 && op[1] == kExecutionModelGLCompute) {
          const char* name = reinterpret_cast<const char*>(op + 3);
          const size_t maxLength = (count - 3) * sizeof(uint32_t);
          // The name is a literal string packed into words, starting at the fourth. The search for
          // its terminator is bounded by the instruction, so an unterminated name cannot run into
          // the next one.
          const size_t length = strnlen(name, maxLength);
          if (length == maxLength) return false;  // the name must be terminated
          module->entryPoint.assign(name, length);
          // Counted rather than refused here; the caller demands exactly one compute entry point,
          // as a second would overwrite the name.
          ++module->computeEntryPoints;
        }
        break;
      case kOpDecorate:
        if (count >= 3) {
          if (op[2] == kDecorationBlock) module->block.insert(op[1]);
          if (op[2] == kDecorationBufferBlock) module->bufferBlock.insert(op[1]);
          if (count >= 4 && op[2] == kDecorationBinding) module->binding[op[1]] = op[3];
          if (count >= 4 && op[2] == kDecorationDescriptorSet) module->set[op[1]] = op[3];
        }
        break;
      case kOpTypeImage:
        // Requiring nine words here lets later code read op[3] and op[7], and write the format at
        // word 8, without checking again.
        if (count < 9) return false;
        if (op[7] == 2) module->storageImages.push_back(at);
        [[fallthrough]];
      case kOpTypeSampler:
      case kOpTypeSampledImage:
      case kOpTypeArray:
      case kOpTypeRuntimeArray:
      case kOpTypeStruct:
        if (count < 2) return false;
        module->typeOpcode[op[1]] = opcode;
        module->typeWord[op[1]] = at;
        break;
      case kOpTypePointer:
        if (count < 4) return false;
        module->pointee[op[1]] = op[3];
        break;
      case kOpVariable:
        if (count < 4) return false;
        // The words are the pointer type, the result id and the storage class, in that order.
        module->variables[op[2]] = {op[1], op[3]};
        break;
      default: break;
    }
    at += count;
  }
  return true;
}

// The descriptor type of a resource variable, or false for one we cannot bind.
bool DescriptorTypeOf(const Module& module, const std::vector<uint32_t>& words,
                      const Variable& variable, VkDescriptorType* type) {
  // Follows the variable's pointer type to its pointee and then to the pointee's opcode. Types
  // that Parse does not record, such as scalars, end the search here.
  const auto pointee = module.pointee.find(variable.pointerType);
  if (pointee == module.pointee.end()) return false;
  const auto opcode = module.typeOpcode.find(pointee->second);
  if (opcode == module.typeOpcode.end()) return false;
  // Parse fills typeWord and typeOpcode together, so the id found in one is present in the other.
  const uint32_t* op = &words[module.typeWord.at(pointee->second)];
  switch (variable.storageClass) {
    case kStorageUniform:
      // An array of buffers has an array as its pointee, not a struct, and is refused by this
      // test. Within the Uniform class, Block marks a constant buffer and BufferBlock the older
      // form of a storage buffer.
      if (opcode->second != kOpTypeStruct) return false;
      if (module.block.count(pointee->second))
        *type = VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER;
      else if (module.bufferBlock.count(pointee->second))
        *type = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
      else
        return false;
      return true;
    case kStorageBuffer:
      if (opcode->second != kOpTypeStruct) return false;
      *type = VK_DESCRIPTOR_TYPE_STORAGE_BUFFER;
      return true;
    case kStorageUniformConstant:
      if (opcode->second == kOpTypeSampler) {
        *type = VK_DESCRIPTOR_TYPE_SAMPLER;
        return true;
      }
      // Arrays of images, combined image samplers and texel buffers all end here.
      if (opcode->second != kOpTypeImage || op[3] == kDimBuffer) return false;
      // Operand 7 is Sampled: 1 for an image used with a sampler, 2 for a storage image. The value
      // 0 leaves it open until run time, so no descriptor type can be chosen.
      if (op[7] == 1)
        *type = VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE;
      else if (op[7] == 2)
        *type = VK_DESCRIPTOR_TYPE_STORAGE_IMAGE;
      else
        return false;
      return true;
    default: return false;
  }
}

// Each register space owns ten bindings (eight for UAVs, as D3D11 has eight
// compute UAV slots); a resource outside its space would alias another.
// Structured buffers are storage buffers whether bound as SRV (t#) or UAV (u#).
bool BindingFitsRegisterSpace(const ShaderBinding& binding) {
  // A storage buffer at 12 (t2) or 31 (u1) fits, but one at 38 does not, since the u# range ends
  // at 37.
  const bool inT = binding.binding >= 10 && binding.binding < 20;
  const bool inU = binding.binding >= 30 && binding.binding < 38;
  switch (binding.type) {
    case VK_DESCRIPTOR_TYPE_UNIFORM_BUFFER: return binding.binding < 10;
    case VK_DESCRIPTOR_TYPE_SAMPLER: return binding.binding >= 20 && binding.binding < 30;
    case VK_DESCRIPTOR_TYPE_SAMPLED_IMAGE: return inT;
    case VK_DESCRIPTOR_TYPE_STORAGE_IMAGE: return inU;
    case VK_DESCRIPTOR_TYPE_STORAGE_BUFFER: return inT || inU;
    default: return false;
  }
}

void MakeStorageImagesFormatless(const Module& module, std::vector<uint32_t>* words) {
  if (module.storageImages.empty()) return;
  // The formats are patched before the insertion below, which would shift every recorded offset by
  // two words for each capability added.
  for (size_t at : module.storageImages) (*words)[at + 8] = 0;  // ImageFormat Unknown
  std::vector<uint32_t> capabilities;
  // Only missing capabilities are added. Each is a two-word instruction whose first word is
  // 0x00020011: length 2, opcode 17.
  for (uint32_t capability : {kCapabilityReadWithoutFormat, kCapabilityWriteWithoutFormat})
    if (!module.capabilities.count(capability))
      capabilities.insert(capabilities.end(), {(2u << 16) | kOpCapability, capability});
  // SPIR-V wants capabilities ahead of all other instructions, so they go directly behind the
  // five-word header.
  words->insert(words->begin() + kHeaderWords, capabilities.begin(), capabilities.end());
}

}  // namespace

bool ReflectComputeShader(const void* bytecode, size_t size, bool formatlessStorage,
                          ReflectedShader* out) {
  if (!bytecode || size < kHeaderWords * sizeof(uint32_t) || size % sizeof(uint32_t)) return false;
  std::vector<uint32_t> words(size / sizeof(uint32_t));
  // Copying gives aligned words to read and patch, whatever the alignment of the caller's bytes,
  // and leaves the input untouched.
  std::memcpy(words.data(), bytecode, size);
  // The version word holds major and minor in its middle bytes, so the range accepted is 1.0 to
  // 1.6. The id bound must not be zero and the reserved schema word must be.
  const uint32_t version = words[1];
  if (words[0] != kMagic || version < 0x00010000 || version > 0x00010600 || words[3] == 0 ||
      words[4] != 0)
    return false;

  Module module;
  if (!Parse(words, &module) || module.computeEntryPoints != 1) return false;

  std::vector<ShaderBinding> bindings;
  for (const auto& [id, variable] : module.variables) {
    if (variable.storageClass == kStoragePushConstant) return false;
    const auto binding = module.binding.find(id);
    if (binding == module.binding.end()) continue;  // not a resource
    // A variable without a DescriptorSet decoration is taken to be in set 0.
    const auto set = module.set.find(id);
    if (set != module.set.end() && set->second != 0) return false;
    ShaderBinding entry = {binding->second, VK_DESCRIPTOR_TYPE_MAX_ENUM};
    if (!DescriptorTypeOf(module, words, variable, &entry.type)) return false;
    if (!BindingFitsRegisterSpace(entry)) return false;
    bindings.push_back(entry);
  }
  // The map yields variables in no fixed order; sorting makes the result repeatable and puts equal
  // bindings side by side for the check below.
  std::sort(bindings.begin(), bindings.end(),
            [](const ShaderBinding& a, const ShaderBinding& b) { return a.binding < b.binding; });
  for (size_t i = 1; i < bindings.size(); ++i)
    if (bindings[i].binding == bindings[i - 1].binding) return false;

  // This has to be the first patch, as it relies on Parse's offsets. The float conversion adds
  // instructions, so the group shape, which stores a word offset, is read last.
  if (formatlessStorage) MakeStorageImagesFormatless(module, &words);
  if (!SaturateFloatToIntConversions(&words)) return false;
  out->groupShape = ReadGroupShape(words);
  out->code = std::move(words);
  out->entryPoint = std::move(module.entryPoint);
  out->bindings = std::move(bindings);
  return true;
}

}  // namespace d3d11vk
