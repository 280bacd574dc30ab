// Compute shaders from anything but a whole SPIR-V module, and samplers with
// undefined modes, fail with E_INVALIDARG and create nothing.
#include <vector>

#include "d3d11_vulkan.h"
#include "descs.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "rejection.h"

namespace {

// What a case hands to CreateComputeShader. Pointer and length are kept apart from the words so
// that a case can falsify one and leave the others valid.
struct Bytecode {
  std::vector<uint32_t> words;
  size_t bytes = 0;  // the length passed, which may differ from the words'
  bool nullPointer = false;
};

// Copies a kernel compiled by the build, so that a case can alter the words freely. sizeof gives
// bytes here because PatternCS is an array, not a pointer.
Bytecode Valid() {
  Bytecode code;
  code.words.assign(std::begin(PatternCS), std::end(PatternCS));
  code.bytes = sizeof PatternCS;
  return code;
}

struct ShaderCase {
  const char* name;
  Bytecode (*bytecode)();
};

void PrintTo(const ShaderCase& c, std::ostream* out) {
  *out << c.name;
}

const ShaderCase kShaderCases[] = {
    {"NullBytecode",
     [] {
       auto c = Valid();
       // The length stays that of the full module, so the null pointer is the one thing wrong.
       c.nullPointer = true;
       return c;
     }},
    {"ZeroLength",
     [] {
       auto c = Valid();
       c.bytes = 0;
       return c;
     }},
    {"Garbage",
     [] {
       Bytecode c;
       // A fixed seed and wrapping unsigned arithmetic give the same 256 words in each run. The
       // first is 87628868, not the SPIR-V magic number 119734787, and 1024 bytes is a multiple of
       // four, so the length is not what is wrong.
       uint32_t state = 12345;
       for (int i = 0; i < 256; ++i) c.words.push_back(state = state * 1664525u + 1013904223u);
       c.bytes = c.words.size() * 4;
       return c;
     }},
    {"WrongMagic",
     [] {
       auto c = Valid();
       c.words[0] = 0x43425844;
       return c;
     }},  // "DXBC"
    {"LengthNotMultipleOfFour",
     [] {
       auto c = Valid();
       c.bytes -= 1;
       return c;
     }},
    {"HeaderOnly",
     [] {
       auto c = Valid();
       // The SPIR-V header is five words, 20 bytes, so this is a whole header with no instruction
       // after it.
       c.bytes = 5 * 4;
       return c;
     }},
    {"TruncatedToHalf",
     [] {
       auto c = Valid();
       // Halving before multiplying keeps the length at whole words: 101 words would give 50 * 4 =
       // 200 bytes, while 101 * 4 / 2 = 202 would break the multiple-of-four rule instead.
       c.bytes = c.words.size() / 2 * 4;
       return c;
     }},
};

class InvalidShader : public LayerTest, public ::testing::WithParamInterface<ShaderCase> {};

TEST_P(InvalidShader, FailsWithInvalidArgAndCreatesNothing) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  const Bytecode code = GetParam().bytecode();
  const void* pointer = code.nullPointer ? nullptr : code.words.data();
  Attempt attempt = Try<ID3D11ComputeShader>([&](ID3D11ComputeShader** out) {
    return device()->CreateComputeShader(pointer, code.bytes, nullptr, out);
  });
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidShader, ::testing::ValuesIn(kShaderCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

struct SamplerCase {
  const char* name;
  D3D11_SAMPLER_DESC (*desc)();
};

void PrintTo(const SamplerCase& c, std::ostream* out) {
  *out << c.name;
}

const SamplerCase kSamplerCases[] = {
    {"ZeroAddressU",
     [] {
       auto d = ClampSamplerDesc();
       d.AddressU = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0);
       return d;
     }},
    {"UndefinedAddressV",
     [] {
       auto d = ClampSamplerDesc();
       // The defined address modes run from 1 to 5. Both 0 and 6 lie outside them but within the
       // bits the enumeration needs, so the casts are well defined.
       d.AddressV = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(6);
       return d;
     }},
    {"ZeroAddressW",
     [] {
       auto d = ClampSamplerDesc();
       d.AddressW = static_cast<D3D11_TEXTURE_ADDRESS_MODE>(0);
       return d;
     }},
    {"UndefinedFilter",
     [] {
       auto d = ClampSamplerDesc();
       // The lowest two bits choose the mip filter, 0 for point and 1 for linear; 3 matches no
       // defined filter.
       d.Filter = static_cast<D3D11_FILTER>(0x3);
       return d;
     }},
    // MaxAnisotropy is 1 to 16 for anisotropic filtering.
    {"AnisotropyAboveSixteen",
     [] {
       auto d = ClampSamplerDesc();
       // MaxAnisotropy has no meaning for the other filters, so the filter has to change too for
       // 17 to be out of range.
       d.Filter = D3D11_FILTER_ANISOTROPIC;
       d.MaxAnisotropy = 17;
       return d;
     }},
};

class InvalidSampler : public LayerTest, public ::testing::WithParamInterface<SamplerCase> {};

TEST_P(InvalidSampler, FailsWithInvalidArgAndCreatesNothing) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  const D3D11_SAMPLER_DESC desc = GetParam().desc();
  Attempt attempt = Try<ID3D11SamplerState>(
      [&](ID3D11SamplerState** out) { return device()->CreateSamplerState(&desc, out); });
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidSampler, ::testing::ValuesIn(kSamplerCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

class NullSamplerDesc : public LayerTest {};

TEST_F(NullSamplerDesc, FailsWithInvalidArgAndCreatesNothing) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  Attempt attempt = Try<ID3D11SamplerState>(
      [&](ID3D11SamplerState** out) { return device()->CreateSamplerState(nullptr, out); });
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

}  // namespace
