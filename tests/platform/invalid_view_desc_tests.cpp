// Every invalid view fails with E_INVALIDARG and creates nothing: views of
// resources without the matching bind flag, ranges past the end, dimensions,
// formats and mips the resource does not have, and missing resources.
#include "d3d11_vulkan.h"
#include "descs.h"
#include "layer_test.h"
#include "rejection.h"

namespace {

// Resources that are each valid, but not for every view.
struct ViewTargets {
  OwnedRef<ID3D11Texture2D> shaderResourceTexture;   // SRV binding only
  OwnedRef<ID3D11Texture2D> unorderedAccessTexture;  // UAV binding only
  // Staging resources cannot be bound to the pipeline, so no view of this one is valid.
  OwnedRef<ID3D11Texture2D> stagingTexture;
  OwnedRef<ID3D11Buffer> shaderResourceBuffer;   // 16 elements, SRV binding only
  OwnedRef<ID3D11Buffer> unorderedAccessBuffer;  // 16 elements, UAV binding only
  // 256 bytes, the size of 16 elements of 16 bytes, so a 16-element range fits it and the binding
  // is what rules the view out.
  OwnedRef<ID3D11Buffer> constantBuffer;
};

// Passes the resource and description on unchanged, null included. A null description asks for the
// whole resource in its own format, so the cases that use it are about the resource alone.
Attempt Srv(ID3D11Device* device, ID3D11Resource* resource,
            const D3D11_SHADER_RESOURCE_VIEW_DESC* desc) {
  return Try<ID3D11ShaderResourceView>([&](ID3D11ShaderResourceView** out) {
    return device->CreateShaderResourceView(resource, desc, out);
  });
}

Attempt Uav(ID3D11Device* device, ID3D11Resource* resource,
            const D3D11_UNORDERED_ACCESS_VIEW_DESC* desc) {
  return Try<ID3D11UnorderedAccessView>([&](ID3D11UnorderedAccessView** out) {
    return device->CreateUnorderedAccessView(resource, desc, out);
  });
}

struct ViewCase {
  const char* name;
  // A function rather than a description, because the rows differ in view type and target. It
  // receives the targets at run time, as they do not exist yet when the table is initialised.
  Attempt (*attempt)(ID3D11Device*, const ViewTargets&);
};

void PrintTo(const ViewCase& c, std::ostream* out) {
  *out << c.name;
}

const ViewCase kViewCases[] = {
    {"TextureSrvWithoutShaderResourceBinding",
     [](ID3D11Device* d, const ViewTargets& t) {
       return Srv(d, t.unorderedAccessTexture.Get(), nullptr);
     }},
    {"TextureUavWithoutUnorderedAccessBinding",
     [](ID3D11Device* d, const ViewTargets& t) {
       return Uav(d, t.shaderResourceTexture.Get(), nullptr);
     }},
    {"BufferSrvWithoutShaderResourceBinding",
     [](ID3D11Device* d, const ViewTargets& t) {
       // Elements 0 to 15 are exactly the buffer, so the range is valid and the binding is not.
       const auto desc = BufferSrvDesc(0, 16);
       return Srv(d, t.unorderedAccessBuffer.Get(), &desc);
     }},
    {"BufferUavWithoutUnorderedAccessBinding",
     [](ID3D11Device* d, const ViewTargets& t) {
       const auto desc = BufferUavDesc(0, 16);
       return Uav(d, t.shaderResourceBuffer.Get(), &desc);
     }},
    {"UavOfStagingTexture",
     [](ID3D11Device* d, const ViewTargets& t) { return Uav(d, t.stagingTexture.Get(), nullptr); }},
    {"SrvOfConstantBuffer",
     [](ID3D11Device* d, const ViewTargets& t) {
       const auto desc = BufferSrvDesc(0, 16);
       return Srv(d, t.constantBuffer.Get(), &desc);
     }},
    {"BufferUavPastTheEnd",
     [](ID3D11Device* d, const ViewTargets& t) {
       // Start and count are each within 16, but 10 + 8 = 18 is past the end; a check of either
       // alone would miss it.
       const auto desc = BufferUavDesc(10, 8);
       return Uav(d, t.unorderedAccessBuffer.Get(), &desc);
     }},
    {"BufferSrvPastTheEnd",
     [](ID3D11Device* d, const ViewTargets& t) {
       const auto desc = BufferSrvDesc(0, 17);
       return Srv(d, t.shaderResourceBuffer.Get(), &desc);
     }},
    {"StructuredBufferViewWithFormat",
     [](ID3D11Device* d, const ViewTargets& t) {
       auto desc = BufferUavDesc(0, 16);
       // A view of a structured buffer must have DXGI_FORMAT_UNKNOWN, since the element size comes
       // from the buffer's stride.
       desc.Format = DXGI_FORMAT_R32_FLOAT;
       return Uav(d, t.unorderedAccessBuffer.Get(), &desc);
     }},
    {"BufferUavWithTextureDimension",
     [](ID3D11Device* d, const ViewTargets& t) {
       // Unknown is the right format for a structured buffer, which leaves the texture dimension
       // as the mistake.
       const auto desc = TextureUavDesc(DXGI_FORMAT_UNKNOWN);
       return Uav(d, t.unorderedAccessBuffer.Get(), &desc);
     }},
    {"TextureUavWithBufferDimension",
     [](ID3D11Device* d, const ViewTargets& t) {
       const auto desc = BufferUavDesc(0, 4);
       return Uav(d, t.unorderedAccessTexture.Get(), &desc);
     }},
    {"TextureUavOfMissingMip",
     [](ID3D11Device* d, const ViewTargets& t) {
       auto desc = TextureUavDesc(DXGI_FORMAT_R32G32B32A32_FLOAT);
       // Mips count from 0 and the texture has one, so 1 is the first missing index.
       desc.Texture2D.MipSlice = 1;
       return Uav(d, t.unorderedAccessTexture.Get(), &desc);
     }},
    {"TextureSrvOfMissingMip",
     [](ID3D11Device* d, const ViewTargets& t) {
       auto desc = TextureSrvDesc(DXGI_FORMAT_R32G32B32A32_FLOAT);
       desc.Texture2D.MostDetailedMip = 1;
       return Srv(d, t.shaderResourceTexture.Get(), &desc);
     }},
    // A fully typed resource cannot be viewed with another format.
    {"TextureSrvWithAnotherFormat",
     [](ID3D11Device* d, const ViewTargets& t) {
       const auto desc = TextureSrvDesc(DXGI_FORMAT_R16_FLOAT);
       return Srv(d, t.shaderResourceTexture.Get(), &desc);
     }},
    {"SrvWithoutResource",
     [](ID3D11Device* d, const ViewTargets&) { return Srv(d, nullptr, nullptr); }},
    {"UavWithoutResource",
     [](ID3D11Device* d, const ViewTargets&) { return Uav(d, nullptr, nullptr); }},
};

class InvalidViewDesc : public LayerTest, public ::testing::WithParamInterface<ViewCase> {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // A failed ASSERT in the base SetUp returns from that function alone; without this check the
    // code below could call through a null device.
    if (HasFatalFailure()) return;
    const DXGI_FORMAT format = DXGI_FORMAT_R32G32B32A32_FLOAT;
    const auto srvTexture = TextureDesc(4, 4, format, D3D11_BIND_SHADER_RESOURCE);
    const auto uavTexture = TextureDesc(4, 4, format, D3D11_BIND_UNORDERED_ACCESS);
    const auto staging = StagingTextureDesc(4, 4, format);
    // Each buffer is limited to one kind of binding, so that it lacks exactly the flag the view of
    // the other kind needs.
    auto srvBuffer = StructuredBufferDesc(16);
    srvBuffer.BindFlags = D3D11_BIND_SHADER_RESOURCE;
    auto uavBuffer = StructuredBufferDesc(16);
    uavBuffer.BindFlags = D3D11_BIND_UNORDERED_ACCESS;
    const auto constants = ConstantBufferDesc(256);
    // The targets must all exist: with a null one, a case would be rejected for the missing
    // resource and pass without testing its own rule. A fatal failure here keeps GoogleTest from
    // running the test body.
    ASSERT_EQ(device()->CreateTexture2D(&srvTexture, nullptr, targets_.shaderResourceTexture.Put()),
              S_OK);
    ASSERT_EQ(
        device()->CreateTexture2D(&uavTexture, nullptr, targets_.unorderedAccessTexture.Put()),
        S_OK);
    ASSERT_EQ(device()->CreateTexture2D(&staging, nullptr, targets_.stagingTexture.Put()), S_OK);
    ASSERT_EQ(device()->CreateBuffer(&srvBuffer, nullptr, targets_.shaderResourceBuffer.Put()),
              S_OK);
    ASSERT_EQ(device()->CreateBuffer(&uavBuffer, nullptr, targets_.unorderedAccessBuffer.Put()),
              S_OK);
    ASSERT_EQ(device()->CreateBuffer(&constants, nullptr, targets_.constantBuffer.Put()), S_OK);
  }
  void TearDown() override {
    // Must come before the base TearDown, which compares the live object count; as members, the
    // targets would otherwise live until the fixture is destroyed, after that comparison.
    targets_ = {};
    LayerTest::TearDown();
  }

  ViewTargets targets_;
};

TEST_P(InvalidViewDesc, FailsWithInvalidArgAndCreatesNothing) {
  // Taken with the six targets alive, so they do not disturb the comparison and a leaked view
  // would.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  Attempt attempt = GetParam().attempt(device(), targets_);
  ExpectRejected(attempt, E_INVALIDARG, liveBefore);
}

INSTANTIATE_TEST_SUITE_P(Cases, InvalidViewDesc, ::testing::ValuesIn(kViewCases),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
