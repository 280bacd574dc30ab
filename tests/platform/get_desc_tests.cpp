// GetDesc and GetType report what an object was created with; a view created
// without a desc reports the whole resource in the resource's format.
#include "descs.h"
#include "layer_test.h"

namespace {

// The descs have no padding, so equal bytes are equal fields.
template <typename Desc>
void ExpectSameDesc(const Desc& actual, const Desc& expected, const char* what) {
  // Bytes are compared, so floats must match bit for bit and unused bytes of a view desc's union
  // count too. A mismatch names only the kind of desc, not the field, and the test goes on.
  EXPECT_EQ(std::memcmp(&actual, &expected, sizeof(Desc)), 0) << what;
}

class GetDesc : public LayerTest {};

TEST_F(GetDesc, BuffersReportTheirDescAndType) {
  // One buffer for each usage: default, dynamic and staging. The first and last are both 768 bytes
  // wide, so only usage, flags and stride tell them apart.
  const D3D11_BUFFER_DESC descs[] = {StructuredBufferDesc(48), ConstantBufferDesc(240),
                                     StagingBufferDesc(768)};
  for (const D3D11_BUFFER_DESC& desc : descs) {
    OwnedRef<ID3D11Buffer> buffer;
    ASSERT_EQ(device()->CreateBuffer(&desc, nullptr, buffer.Put()), S_OK);
    // Starts zeroed so that a GetDesc that wrote nothing would fail the comparison, as every desc
    // here has a nonzero width.
    D3D11_BUFFER_DESC reported = {};
    buffer->GetDesc(&reported);
    ExpectSameDesc(reported, desc, "buffer desc");
    // Starts at a value no buffer reports, so a GetType that left it untouched would be noticed.
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    buffer->GetType(&dimension);
    EXPECT_EQ(dimension, D3D11_RESOURCE_DIMENSION_BUFFER);
  }
}

TEST_F(GetDesc, TexturesReportTheirDescAndType) {
  // The first two textures have unequal sides, 7 x 3 and 2 x 9, so a swapped width and height
  // would show. The bind flags differ as well: both views, shader resource only, and none for
  // staging.
  const D3D11_TEXTURE2D_DESC descs[] = {
      TextureDesc(7, 3, DXGI_FORMAT_R16G16B16A16_FLOAT,
                  D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS),
      TextureDesc(2, 9, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE),
      StagingTextureDesc(5, 5, DXGI_FORMAT_R16_FLOAT)};
  for (const D3D11_TEXTURE2D_DESC& desc : descs) {
    OwnedRef<ID3D11Texture2D> texture;
    ASSERT_EQ(device()->CreateTexture2D(&desc, nullptr, texture.Put()), S_OK);
    D3D11_TEXTURE2D_DESC reported = {};
    texture->GetDesc(&reported);
    ExpectSameDesc(reported, desc, "texture desc");
    D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
    texture->GetType(&dimension);
    EXPECT_EQ(dimension, D3D11_RESOURCE_DIMENSION_TEXTURE2D);
  }
}

// Passes null descs and compares the results with the explicit descs that mean the same: the
// texture's own format at mip 0, and elements 0 to 23 of the buffer.
TEST_F(GetDesc, ViewsWithoutDescCoverTheWholeResource) {
  auto texture = Texture(4, 4, DXGI_FORMAT_R16G16B16A16_FLOAT,
                         D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS);
  auto buffer = StructuredBuffer(24);
  // Stops here if creating either resource failed, before their pointers go into the view calls.
  ASSERT_FALSE(HasFailure());
  OwnedRef<ID3D11ShaderResourceView> textureSrv, bufferSrv;
  OwnedRef<ID3D11UnorderedAccessView> textureUav, bufferUav;
  ASSERT_EQ(device()->CreateShaderResourceView(texture.Get(), nullptr, textureSrv.Put()), S_OK);
  ASSERT_EQ(device()->CreateUnorderedAccessView(texture.Get(), nullptr, textureUav.Put()), S_OK);
  ASSERT_EQ(device()->CreateShaderResourceView(buffer.Get(), nullptr, bufferSrv.Put()), S_OK);
  ASSERT_EQ(device()->CreateUnorderedAccessView(buffer.Get(), nullptr, bufferUav.Put()), S_OK);

  D3D11_SHADER_RESOURCE_VIEW_DESC srv = {};
  textureSrv->GetDesc(&srv);
  ExpectSameDesc(srv, TextureSrvDesc(DXGI_FORMAT_R16G16B16A16_FLOAT), "texture SRV");
  // The struct still holds the texture view's desc. If this call wrote nothing, the old view
  // dimension and format would remain and the comparison would fail.
  bufferSrv->GetDesc(&srv);
  ExpectSameDesc(srv, BufferSrvDesc(0, 24), "structured buffer SRV");
  D3D11_UNORDERED_ACCESS_VIEW_DESC uav = {};
  textureUav->GetDesc(&uav);
  ExpectSameDesc(uav, TextureUavDesc(DXGI_FORMAT_R16G16B16A16_FLOAT), "texture UAV");
  bufferUav->GetDesc(&uav);
  ExpectSameDesc(uav, BufferUavDesc(0, 24), "structured buffer UAV");
}

TEST_F(GetDesc, ViewsAndSamplersReportTheDescTheyWereCreatedWith) {
  auto buffer = StructuredBuffer(24);
  ASSERT_FALSE(HasFailure());
  // Both ranges start past element 0 and differ from each other, so a view that reported the whole
  // buffer would fail. The first covers elements 4 to 15, the second 8 to 23, ending exactly at
  // the buffer's last element.
  const auto uavDesc = BufferUavDesc(4, 12);
  const auto srvDesc = BufferSrvDesc(8, 16);
  OwnedRef<ID3D11UnorderedAccessView> uav;
  OwnedRef<ID3D11ShaderResourceView> srv;
  ASSERT_EQ(device()->CreateUnorderedAccessView(buffer.Get(), &uavDesc, uav.Put()), S_OK);
  ASSERT_EQ(device()->CreateShaderResourceView(buffer.Get(), &srvDesc, srv.Put()), S_OK);
  D3D11_UNORDERED_ACCESS_VIEW_DESC reportedUav = {};
  uav->GetDesc(&reportedUav);
  ExpectSameDesc(reportedUav, uavDesc, "buffer UAV");
  D3D11_SHADER_RESOURCE_VIEW_DESC reportedSrv = {};
  srv->GetDesc(&reportedSrv);
  ExpectSameDesc(reportedSrv, srvDesc, "buffer SRV");

  // The sampler's largest-float MaxLOD must come back with the same bits; a layer that reported a
  // clamped limit instead would fail here.
  const D3D11_SAMPLER_DESC samplerDesc = ClampSamplerDesc();
  OwnedRef<ID3D11SamplerState> sampler;
  ASSERT_EQ(device()->CreateSamplerState(&samplerDesc, sampler.Put()), S_OK);
  D3D11_SAMPLER_DESC reportedSampler = {};
  sampler->GetDesc(&reportedSampler);
  ExpectSameDesc(reportedSampler, samplerDesc, "sampler");
}

}  // namespace
