/*
 * Rewrites a SPIR-V module so that converting a float to a 32-bit integer saturates and NaN gives
 * 0, where plain SPIR-V leaves such results undefined. A first pass over the instructions builds a
 * replacement sequence for each conversion, while Declarations collects the types and constants
 * those sequences need. A second pass copies the module, putting the import, the declarations and
 * the replacements where SPIR-V's layout wants them. Both passes work on word offsets into the
 * unchanged input, which is overwritten only at the very end.
 */
#include "spirv_conversions.h"

#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

namespace d3d11vk {
namespace {

// The header is magic, version, generator, id bound and schema; the bound, word 3, is the one the
// rewrite changes.
constexpr uint32_t kHeaderWords = 5;
constexpr uint32_t kOpExtInstImport = 11;
constexpr uint32_t kOpExtInst = 12;
constexpr uint32_t kOpMemoryModel = 14;
constexpr uint32_t kOpTypeBool = 20;
constexpr uint32_t kOpTypeInt = 21;
constexpr uint32_t kOpTypeFloat = 22;
constexpr uint32_t kOpTypeVector = 23;
constexpr uint32_t kOpConstant = 43;
constexpr uint32_t kOpConstantComposite = 44;
constexpr uint32_t kOpFunction = 54;
constexpr uint32_t kOpConvertFToU = 109;
constexpr uint32_t kOpConvertFToS = 110;
constexpr uint32_t kOpIsNan = 156;
constexpr uint32_t kOpSelect = 169;
constexpr uint32_t kOpFOrdGreaterThanEqual = 190;
constexpr uint32_t kGlslNClamp = 81;  // GLSL.std.450: clamp where NaN gives the lower bound
constexpr char kGlslName[] = "GLSL.std.450";

// The word count includes this first word. OpConstant with four words is 4 << 16 | 43, or
// 0x0004002B.
uint32_t Instruction(uint32_t opcode, uint32_t wordCount) {
  return wordCount << 16 | opcode;
}

uint32_t FloatBits(float value) {
  uint32_t bits;
  // Constants hold the float's bit pattern, not its value: 1.0f gives 0x3F800000.
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Emits the new declarations a rewrite needs, reusing the module's own where
// they exist: SPIR-V forbids declaring a scalar or vector type twice.
class Declarations {
 public:
  // Indexes the module's types in both directions: by shape, to reuse them, and by id, to look up
  // a conversion's result type. The step is the instruction's own word count, so a count of zero
  // would loop forever; the caller has to check the stream first.
  Declarations(const std::vector<uint32_t>& words, uint32_t* bound) : bound_(*bound) {
    for (size_t at = kHeaderWords; at < words.size(); at += words[at] >> 16) {
      const uint32_t* op = &words[at];
      const uint32_t opcode = op[0] & 0xFFFF, count = op[0] >> 16;
      if (opcode == kOpTypeBool && count >= 2) {
        // The key is opcode, width and signedness, with 0 where a type has no such operand. Scalar
        // has to build the same key to find the entry.
        scalarTypes_[{kOpTypeBool, 0, 0}] = op[1];
        scalarOf_[op[1]] = {kOpTypeBool, 0, 0};
      } else if (opcode == kOpTypeInt && count >= 4) {
        scalarTypes_[{kOpTypeInt, op[2], op[3]}] = op[1];
        scalarOf_[op[1]] = {kOpTypeInt, op[2], op[3]};
      } else if (opcode == kOpTypeFloat && count >= 3) {
        scalarTypes_[{kOpTypeFloat, op[2], 0}] = op[1];
        scalarOf_[op[1]] = {kOpTypeFloat, op[2], 0};
      } else if (opcode == kOpTypeVector && count >= 4) {
        vectorTypes_[{op[2], op[3]}] = op[1];
        vectorOf_[op[1]] = {op[2], op[3]};
      } else if (opcode == kOpExtInstImport && (count - 2) * 4 >= sizeof kGlslName &&
                 std::memcmp(op + 2, kGlslName, sizeof kGlslName) == 0) {
        // The comparison covers the terminating NUL, so a longer name with the same beginning does
        // not match.
        glsl_ = op[1];
      }
    }
  }

  const std::vector<uint32_t>& emitted() const { return emitted_; }
  uint32_t glsl() const { return glsl_; }
  // The bound is one more than the largest id a module may use, so its old value is always free.
  // Raising it changes the caller's variable, which later goes into the new header.
  uint32_t NewId() { return bound_++; }

  // The component type and count of an integer type, or false for another type.
  bool IntegerShape(uint32_t type, uint32_t* component, uint32_t* count) const {
    *component = type;
    *count = 1;
    // For a vector type both outputs come from its declaration; otherwise the type stands as its
    // own single component.
    if (auto vector = vectorOf_.find(type); vector != vectorOf_.end())
      std::tie(*component, *count) = vector->second;
    // Only 32-bit integers qualify, because the limits and the one-word constants are made for
    // that width.
    const auto scalar = scalarOf_.find(*component);
    return scalar != scalarOf_.end() && std::get<0>(scalar->second) == kOpTypeInt &&
           std::get<1>(scalar->second) == 32;
  }
  bool IsSigned(uint32_t intType) const { return std::get<2>(scalarOf_.at(intType)) == 1; }

  // Serves bool, with width 0, and float. The third part of the key is fixed at 0, so integer
  // types, which have a signedness, do not go through here.
  uint32_t Scalar(uint32_t opcode, uint32_t width) {
    const std::tuple<uint32_t, uint32_t, uint32_t> key = {opcode, width, 0};
    if (auto found = scalarTypes_.find(key); found != scalarTypes_.end()) return found->second;
    const uint32_t id = NewId();
    // OpTypeBool has no width operand and is one word shorter.
    if (opcode == kOpTypeBool)
      emitted_.insert(emitted_.end(), {Instruction(opcode, 2), id});
    else
      emitted_.insert(emitted_.end(), {Instruction(opcode, 3), id, width});
    // Recorded so that the next conversion reuses the id instead of declaring the type again.
    scalarTypes_[key] = id;
    return id;
  }

  uint32_t Shaped(uint32_t component, uint32_t count) {
    // SPIR-V has no vectors of one component; a single value uses the scalar type itself.
    if (count == 1) return component;
    if (auto found = vectorTypes_.find({component, count}); found != vectorTypes_.end())
      return found->second;
    const uint32_t id = NewId();
    emitted_.insert(emitted_.end(), {Instruction(kOpTypeVector, 4), id, component, count});
    vectorTypes_[{component, count}] = id;
    return id;
  }

  // A constant of `type`, splatted over `count` components of `shapedType`.
  uint32_t Constant(uint32_t type, uint32_t bits, uint32_t shapedType, uint32_t count) {
    // Made afresh on every call: unlike types, SPIR-V lets constants of equal value be declared
    // more than once.
    const uint32_t scalar = NewId();
    emitted_.insert(emitted_.end(), {Instruction(kOpConstant, 4), type, scalar, bits});
    if (count == 1) return scalar;
    const uint32_t composite = NewId();
    // Three fixed words and then one id per component, so a three-component splat takes six words.
    emitted_.insert(emitted_.end(),
                    {Instruction(kOpConstantComposite, 3 + count), shapedType, composite});
    for (uint32_t i = 0; i < count; ++i) emitted_.push_back(scalar);
    return composite;
  }

 private:
  // A reference to the caller's counter, which must outlive this object.
  uint32_t& bound_;
  uint32_t glsl_ = 0;
  std::map<std::tuple<uint32_t, uint32_t, uint32_t>, uint32_t> scalarTypes_;
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> vectorTypes_;
  std::unordered_map<uint32_t, std::tuple<uint32_t, uint32_t, uint32_t>> scalarOf_;
  std::unordered_map<uint32_t, std::pair<uint32_t, uint32_t>> vectorOf_;
  // Each declaration is appended after those it refers to, so the list can be inserted as it
  // stands.
  std::vector<uint32_t> emitted_;
};

// The vector starts zeroed, which also pads the name: 13 bytes are copied into 16. The first word
// is filled in last, from the final length of six.
std::vector<uint32_t> GlslImport(uint32_t id) {
  std::vector<uint32_t> words = {0, id, 0, 0, 0, 0};  // 13 name bytes with NUL: four words
  std::memcpy(&words[2], kGlslName, sizeof kGlslName);
  words[0] = Instruction(kOpExtInstImport, static_cast<uint32_t>(words.size()));
  return words;
}

}  // namespace

// False means that an instruction's length is zero or runs past the end, and the module is left
// untouched. True is also returned when there was nothing to convert.
bool SaturateFloatToIntConversions(std::vector<uint32_t>* words) {
  const std::vector<uint32_t>& in = *words;
  // Every later loop relies on this check: it guarantees that each step moves forward and that
  // each instruction lies wholly inside the vector.
  for (size_t at = kHeaderWords; at < in.size(); at += in[at] >> 16)
    if ((in[at] >> 16) == 0 || at + (in[at] >> 16) > in.size()) return false;

  uint32_t bound = in[3];
  Declarations declarations(in, &bound);
  // If the module does not import the GLSL set, an id is reserved now, because the replacements
  // mention it before the import is written.
  const uint32_t glsl = declarations.glsl() ? declarations.glsl() : declarations.NewId();

  // Each conversion's replacement, keyed by its word offset.
  std::unordered_map<size_t, std::vector<uint32_t>> replacements;
  for (size_t at = kHeaderWords; at < in.size(); at += in[at] >> 16) {
    const uint32_t opcode = in[at] & 0xFFFF;
    if ((opcode != kOpConvertFToS && opcode != kOpConvertFToU) || (in[at] >> 16) != 4) continue;
    const uint32_t resultType = in[at + 1], result = in[at + 2], operand = in[at + 3];
    uint32_t intType, count;
    // Results of any other width, and vectors of them, keep their original instruction.
    if (!declarations.IntegerShape(resultType, &intType, &count)) continue;
    const bool isSigned = opcode == kOpConvertFToS;

    // The types are requested before the constants, which refer to them and so must come later in
    // the emitted list.
    const uint32_t floatScalar = declarations.Scalar(kOpTypeFloat, 32);
    const uint32_t floatType = declarations.Shaped(floatScalar, count);
    const uint32_t boolType = declarations.Shaped(declarations.Scalar(kOpTypeBool, 0), count);
    const auto floatConstant = [&](float value) {
      return declarations.Constant(floatScalar, FloatBits(value), floatType, count);
    };
    // The widest floats that convert exactly are 2^31 - 128 and 2^32 - 256;
    // from 2^31 (2^32) on, the result is the largest integer.
    const uint32_t low = floatConstant(isSigned ? -2147483648.0f : 0.0f);
    // The clamp cannot simply stop at 2^31, since that float no longer fits a signed integer. It
    // stops one representable float lower, and the select below supplies the true maximum.
    const uint32_t high = floatConstant(isSigned ? 2147483520.0f : 4294967040.0f);
    const uint32_t limit = floatConstant(isSigned ? 2147483648.0f : 4294967296.0f);
    const uint32_t largest =
        declarations.Constant(intType, isSigned ? 0x7FFFFFFFu : 0xFFFFFFFFu, resultType, count);
    const uint32_t clamped = declarations.NewId(), converted = declarations.NewId();
    const uint32_t tooLarge = declarations.NewId();
    // The last instruction has to define the original result id, as the rest of the module refers
    // to it. For unsigned conversions that is this select; signed ones have another select to
    // follow.
    const uint32_t saturated = isSigned ? declarations.NewId() : result;
    // Clamp, convert, compare, select. For a signed conversion of 3e9 the clamp gives 2147483520,
    // the comparison with 2^31 is true and the select returns 0x7FFFFFFF. The comparison takes the
    // original operand, because the clamped one never reaches the limit. It is an ordered
    // comparison, so NaN counts as not too large and keeps the converted lower bound, which is
    // already 0 for unsigned results.
    std::vector<uint32_t> code = {Instruction(kOpExtInst, 8),
                                  floatType,
                                  clamped,
                                  glsl,
                                  kGlslNClamp,
                                  operand,
                                  low,
                                  high,
                                  Instruction(opcode, 4),
                                  resultType,
                                  converted,
                                  clamped,
                                  Instruction(kOpFOrdGreaterThanEqual, 5),
                                  boolType,
                                  tooLarge,
                                  operand,
                                  limit,
                                  Instruction(kOpSelect, 6),
                                  resultType,
                                  saturated,
                                  tooLarge,
                                  largest,
                                  converted};
    if (isSigned) {  // NClamp takes NaN to the lower bound, right for unsigned results only
      // A signed NaN arrives here as -2^31, the lower bound, and the final select replaces it with
      // this zero.
      const uint32_t zero = declarations.Constant(intType, 0, resultType, count);
      const uint32_t isNan = declarations.NewId();
      code.insert(code.end(),
                  {Instruction(kOpIsNan, 4), boolType, isNan, operand, Instruction(kOpSelect, 6),
                   resultType, result, isNan, zero, saturated});
    }
    replacements[at] = std::move(code);
  }
  // Any ids reserved so far are dropped with the local counter, so the module keeps its old bound.
  if (replacements.empty()) return true;

  std::vector<uint32_t> out(in.begin(), in.begin() + kHeaderWords);
  // SPIR-V requires every id to be below the bound, which now covers the new ones.
  out[3] = bound;
  bool declared = false;
  for (size_t at = kHeaderWords; at < in.size(); at += in[at] >> 16) {
    const uint32_t opcode = in[at] & 0xFFFF;
    // Imports have to precede the memory model, so the instruction itself marks the place. A
    // module that already has the import is not given a second one.
    if (opcode == kOpMemoryModel && !declarations.glsl()) {
      const std::vector<uint32_t> import = GlslImport(glsl);
      out.insert(out.end(), import.begin(), import.end());
    }
    // Types and constants must come before the first function, and by then the module's own types,
    // which the new ones may refer to, have been declared. The flag limits this to the first
    // function; repeating it would define the same ids twice.
    if (opcode == kOpFunction && !declared) {
      out.insert(out.end(), declarations.emitted().begin(), declarations.emitted().end());
      declared = true;
    }
    // The offsets still match because this pass walks the same unchanged input as the first.
    if (auto replacement = replacements.find(at); replacement != replacements.end())
      out.insert(out.end(), replacement->second.begin(), replacement->second.end());
    else
      out.insert(out.end(), in.begin() + at, in.begin() + at + (in[at] >> 16));
  }
  *words = std::move(out);
  return true;
}

}  // namespace d3d11vk
