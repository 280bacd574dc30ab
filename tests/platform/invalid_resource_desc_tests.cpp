// Every invalid buffer or texture description fails with E_INVALIDARG, as the
// D3D11 documentation of the desc fields states, and creates nothing.
#include "d3d11_vulkan.h"
#include "descs.h"
#include "layer_test.h"
#include "rejection.h"

namespace {

// One row of the buffer table. A captureless lambda converts to the plain function pointer, so the
// description is built when the test runs, not while the table is initialised.
struct BufferCase {
  // Becomes the last part of the test name, so it must be unique in its table and hold nothing but
  // ASCII letters, digits and underscores.
  const char* name;
  D3D11_BUFFER_DESC (*desc)();
};

// GoogleTest finds this by argument-dependent lookup and prints the name for a failing case;
// without it the parameter would be shown as raw bytes.
void PrintTo(const BufferCase& c, std::ostream* out) {
  *out << c.name;
}

// A row starts from a valid description and changes as little as it can, so that a rejection
// points to the rule in its name. Where a second field changes, it keeps another rule from being
// broken too.
const BufferCase kBufferCases[] = {
    {"ZeroByteWidth",
     [] {
       auto d = StructuredBufferDesc(64);
       d.ByteWidth = 0;
       return d;
     }},
    {"StructuredWithoutStride",
     [] {
       auto d = StructuredBufferDesc(64);
       d.StructureByteStride = 0;
       return d;
     }},
    {"ByteWidthNotMultipleOfStride",
     [] {
       auto d = StructuredBufferDesc(64);
       // 64 elements of 16 bytes are 1024 bytes; 1032 leaves a remainder of 8.
       d.ByteWidth += 8;
       return d;
     }},
    {"ConstantBufferNotMultipleOf16", [] { return ConstantBufferDesc(244); }},
    {"ConstantBufferWithOtherBindFlags",
     [] {
       auto d = ConstantBufferDesc(256);
       d.BindFlags |= D3D11_BIND_SHADER_RESOURCE;
       return d;
     }},
    {"DynamicWithoutCpuWrite",
     [] {
       auto d = ConstantBufferDesc(256);
       d.CPUAccessFlags = 0;
       return d;
     }},
    {"DynamicWithCpuRead",
     [] {
       auto d = ConstantBufferDesc(256);
       d.CPUAccessFlags |= D3D11_CPU_ACCESS_READ;
       return d;
     }},
    {"DynamicWithUnorderedAccess",
     [] {
       auto d = StructuredBufferDesc(64);
       // Usage and CPU access change together: a dynamic buffer without CPU write would already
       // break the rule two rows up, and the bind flags would not be what is tested.
       d.Usage = D3D11_USAGE_DYNAMIC;
       d.CPUAccessFlags = D3D11_CPU_ACCESS_WRITE;
       return d;
     }},
    {"StagingWithBindFlags",
     [] {
       auto d = StagingBufferDesc(1024);
       d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
       return d;
     }},
    {"StagingWithoutCpuAccess",
     [] {
       auto d = StagingBufferDesc(1024);
       d.CPUAccessFlags = 0;
       return d;
     }},
    {"DefaultWithCpuAccess",
     [] {
       auto d = StructuredBufferDesc(64);
       d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
       return d;
     }},
    {"ImmutableWithoutInitialData",
     [] {
       auto d = StructuredBufferDesc(64);
       d.Usage = D3D11_USAGE_IMMUTABLE;
       // An immutable resource cannot be bound for unordered access, so the binding is narrowed to
       // leave the missing data as the one thing wrong. The data is missing because the test
       // passes null for it in each case.
       d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
       return d;
     }},
};

class InvalidBufferDesc : public LayerTest, public ::testing::WithParamInterface<BufferCase> {};

TEST_P(InvalidBufferDesc, FailsWithInvalidArgAndCreatesNothing) {
  // Read after SetUp, so the device and context are part of the count and a rejected creation must
  // leave it as it is.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  const D3D11_BUFFER_DESC desc = GetParam().desc();
  Attempt attempt = Try<ID3D11Buffer>(
      [&](ID3D11Buffer** out) { return device()->CreateBuffer(&desc, nullptr, out); });
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

// Some names, such as DynamicWithoutCpuWrite, occur in the texture table too; the fixture name in
// front keeps the tests apart.
INSTANTIATE_TEST_SUITE_P(Cases, InvalidBufferDesc, ::testing::ValuesIn(kBufferCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

// The valid starting point for the texture cases that are not about staging, bindable for reading
// and for unordered access. Cases whose usage forbids unordered access have to narrow the binding
// themselves.
D3D11_TEXTURE2D_DESC ViewableTexture() {
  return TextureDesc(4, 4, DXGI_FORMAT_R32G32B32A32_FLOAT,
                     D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS);
}

struct TextureCase {
  const char* name;
  D3D11_TEXTURE2D_DESC (*desc)();
};

void PrintTo(const TextureCase& c, std::ostream* out) {
  *out << c.name;
}

const TextureCase kTextureCases[] = {
    {"ZeroWidth",
     [] {
       auto d = ViewableTexture();
       d.Width = 0;
       return d;
     }},
    {"ZeroHeight",
     [] {
       auto d = ViewableTexture();
       d.Height = 0;
       return d;
     }},
    // D3D11_REQ_TEXTURE2D_U_OR_V_DIMENSION is 16384.
    {"WidthAboveLimit",
     [] {
       auto d = ViewableTexture();
       d.Width = 16385;
       return d;
     }},
    {"HeightAboveLimit",
     [] {
       auto d = ViewableTexture();
       d.Height = 16385;
       return d;
     }},
    {"ZeroArraySize",
     [] {
       auto d = ViewableTexture();
       d.ArraySize = 0;
       return d;
     }},
    {"ZeroSampleCount",
     [] {
       auto d = ViewableTexture();
       d.SampleDesc.Count = 0;
       return d;
     }},
    {"MipLevelsBeyondTheChain",
     [] {
       auto d = ViewableTexture();
       // A 4x4 texture has mips of 4x4, 2x2 and 1x1, so 3 is the most it can have. Zero would not
       // do here, as D3D11 takes it as a request for the full chain.
       d.MipLevels = 4;
       return d;
     }},
    {"UnknownFormat",
     [] {
       auto d = ViewableTexture();
       d.Format = DXGI_FORMAT_UNKNOWN;
       return d;
     }},
    // 6 is R32G32B32_FLOAT in DXGI, which the layer does not implement and
    // D3D11 does not require for unordered access. (Values outside the
    // declared enumerators' range would be undefined behaviour to form.)
    {"UnsupportedFormat",
     [] {
       auto d = ViewableTexture();
       d.Format = static_cast<DXGI_FORMAT>(6);
       return d;
     }},
    {"ConstantBufferBinding",
     [] {
       auto d = ViewableTexture();
       d.BindFlags = D3D11_BIND_CONSTANT_BUFFER;
       return d;
     }},
    {"DynamicWithoutCpuWrite",
     [] {
       auto d = ViewableTexture();
       d.Usage = D3D11_USAGE_DYNAMIC;
       // Drops unordered access, which dynamic usage forbids, so that the missing CPU write flag
       // is left as the invalid part.
       d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
       return d;
     }},
    {"StagingWithBindFlags",
     [] {
       auto d = StagingTextureDesc(4, 4, DXGI_FORMAT_R32_FLOAT);
       d.BindFlags = D3D11_BIND_UNORDERED_ACCESS;
       return d;
     }},
    {"StagingWithoutCpuAccess",
     [] {
       auto d = StagingTextureDesc(4, 4, DXGI_FORMAT_R32_FLOAT);
       d.CPUAccessFlags = 0;
       return d;
     }},
    {"DefaultWithCpuRead",
     [] {
       auto d = ViewableTexture();
       d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
       return d;
     }},
    {"ImmutableWithoutInitialData",
     [] {
       auto d = ViewableTexture();
       d.Usage = D3D11_USAGE_IMMUTABLE;
       d.BindFlags = D3D11_BIND_SHADER_RESOURCE;
       return d;
     }},
};

class InvalidTextureDesc : public LayerTest, public ::testing::WithParamInterface<TextureCase> {};

TEST_P(InvalidTextureDesc, FailsWithInvalidArgAndCreatesNothing) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  const D3D11_TEXTURE2D_DESC desc = GetParam().desc();
  Attempt attempt = Try<ID3D11Texture2D>(
      [&](ID3D11Texture2D** out) { return device()->CreateTexture2D(&desc, nullptr, out); });
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidTextureDesc, ::testing::ValuesIn(kTextureCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

class NullResourceDesc : public LayerTest {};

TEST_F(NullResourceDesc, BufferAndTextureWithoutDescFailWithInvalidArg) {
  // Taken once for both attempts: the first must leave the count unchanged, so the second can be
  // held to the same number.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  Attempt buffer = Try<ID3D11Buffer>(
      [&](ID3D11Buffer** out) { return device()->CreateBuffer(nullptr, nullptr, out); });
  ExpectRejected(buffer, E_INVALIDARG, liveBefore);
  Attempt texture = Try<ID3D11Texture2D>(
      [&](ID3D11Texture2D** out) { return device()->CreateTexture2D(nullptr, nullptr, out); });
  ExpectRejected(texture, E_INVALIDARG, liveBefore);
}

}  // namespace
