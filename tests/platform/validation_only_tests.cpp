// A null out pointer asks only for validation: the documented result is
// S_FALSE for arguments that pass and the usual error for those that do not,
// and nothing is created either way.
#include "d3d11_vulkan.h"
#include "descs.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "object_kinds.h"

namespace {

struct ValidationCase {
  const char* name;
  // A plain function pointer suffices because the lambdas capture nothing. The device and the view
  // sources arrive as arguments, since neither exists yet when this table is initialized.
  HRESULT (*call)(ID3D11Device*, const ViewSources&);
  HRESULT expected;
};

void PrintTo(const ValidationCase& c, std::ostream* out) {
  *out << c.name;
}

const ValidationCase kValidationCases[] = {
    {"ValidBuffer",
     [](ID3D11Device* d, const ViewSources&) {
       const auto desc = StructuredBufferDesc(64);
       return d->CreateBuffer(&desc, nullptr, nullptr);
     },
     S_FALSE},
    {"InvalidBuffer",
     [](ID3D11Device* d, const ViewSources&) {
       auto desc = StructuredBufferDesc(64);
       // Breaks one field of the description that the case above expects to pass, so a refusal can
       // only come from the stride.
       desc.StructureByteStride = 0;
       return d->CreateBuffer(&desc, nullptr, nullptr);
     },
     E_INVALIDARG},
    {"ValidTextureWithData",
     [](ID3D11Device* d, const ViewSources&) {
       const float texels[4] = {1, 2, 3, 4};
       // The row pitch is 8 bytes, two floats. The slice pitch stays 0 because a 2D texture has no
       // use for it.
       const D3D11_SUBRESOURCE_DATA initial = {texels, 2 * sizeof(float), 0};
       const auto desc = TextureDesc(2, 2, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
       return d->CreateTexture2D(&desc, &initial, nullptr);
     },
     S_FALSE},
    {"InvalidTexture",
     [](ID3D11Device* d, const ViewSources&) {
       auto desc = TextureDesc(2, 2, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
       desc.Width = 0;
       return d->CreateTexture2D(&desc, nullptr, nullptr);
     },
     E_INVALIDARG},
    {"ValidTextureSrv",
     [](ID3D11Device* d, const ViewSources& s) {
       // The first null is the description, which asks for a view of the whole resource in its own
       // format; the second is the out pointer.
       return d->CreateShaderResourceView(s.texture.Get(), nullptr, nullptr);
     },
     S_FALSE},
    {"ValidBufferUav",
     [](ID3D11Device* d, const ViewSources& s) {
       const auto desc = BufferUavDesc(0, 16);
       return d->CreateUnorderedAccessView(s.buffer.Get(), &desc, nullptr);
     },
     S_FALSE},
    {"InvalidBufferUav",
     [](ID3D11Device* d, const ViewSources& s) {
       // One element more than the valid case above, so the two together pin the limit from both
       // sides.
       const auto desc = BufferUavDesc(0, 17);
       return d->CreateUnorderedAccessView(s.buffer.Get(), &desc, nullptr);
     },
     E_INVALIDARG},
    {"ValidShader",
     [](ID3D11Device* d, const ViewSources&) {
       return d->CreateComputeShader(PatternCS, sizeof PatternCS, nullptr, nullptr);
     },
     S_FALSE},
    {"InvalidShader",
     [](ID3D11Device* d, const ViewSources&) {
       const uint32_t notSpirv[8] = {0x43425844, 1, 2, 3, 4, 5, 6, 7};
       // A SPIR-V module begins with the word 0x07230203, which this array does not.
       return d->CreateComputeShader(notSpirv, sizeof notSpirv, nullptr, nullptr);
     },
     E_INVALIDARG},
};

class ValidationOnly : public WithViewSources,
                       public ::testing::WithParamInterface<ValidationCase> {};

TEST_P(ValidationOnly, ReturnsTheDocumentedResultAndCreatesNothing) {
  // Taken after the fixture has made the view sources, so they count on both sides and only an
  // object left by the call itself shows up as a difference.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  EXPECT_EQ(GetParam().call(device(), sources_), GetParam().expected);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, ValidationOnly, ::testing::ValuesIn(kValidationCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
