/*
 * Creates the textures and views of a test frame and reads the output back. CreateCallerViews
 * computes both source images on the CPU, uploads them, and makes the output with a staging twin;
 * ReadBackOutput copies from one to the other, so it needs a CallerViews that was created
 * successfully.
 */
#include "caller_views.h"

#include <vector>

#include "scenario.h"
#include "texture_desc.h"

namespace wine_check {
namespace {

using Microsoft::WRL::ComPtr;

// texelBytes must be the size of one texel of format, as it sets the row pitch. The texture's own
// pointer ends here, but the view keeps the texture alive.
bool CreateSource(ID3D11Device* device, DXGI_FORMAT format, const std::vector<float>& texels,
                  UINT texelBytes, ComPtr<ID3D11ShaderResourceView>& view) {
  D3D11_TEXTURE2D_DESC desc =
      TextureDesc(kFrameWidth, kFrameHeight, format, D3D11_BIND_SHADER_RESOURCE);
  desc.Usage = D3D11_USAGE_IMMUTABLE;
  const D3D11_SUBRESOURCE_DATA data = {texels.data(), kFrameWidth * texelBytes, 0};
  ComPtr<ID3D11Texture2D> texture;
  return SUCCEEDED(device->CreateTexture2D(&desc, &data, &texture)) &&
         SUCCEEDED(device->CreateShaderResourceView(texture.Get(), nullptr, &view));
}

}  // namespace

bool CreateCallerViews(ID3D11Device* device, CallerViews& views) {
  std::vector<float> color(size_t{4} * kFrameWidth * kFrameHeight);
  std::vector<float> coc(size_t{kFrameWidth} * kFrameHeight);
  for (uint32_t y = 0; y < kFrameHeight; ++y) {
    for (uint32_t x = 0; x < kFrameWidth; ++x) {
      const size_t pixel = size_t{y} * kFrameWidth + x;
      // Stripes four pixels wide: x from 0 to 3 is black, 4 to 7 white, 8 to 11 black again.
      const float value = (x / 4) % 2 ? 1.0f : 0.0f;
      for (int channel = 0; channel < 3; ++channel) color[4 * pixel + channel] = value;
      color[4 * pixel + 3] = 1.0f;
      // Rises evenly from 0 in the first column to kFrameMaxRadius in the last, the same in every
      // row.
      coc[pixel] = float(kFrameMaxRadius * x) / float(kFrameWidth - 1);
    }
  }
  if (!CreateSource(device, DXGI_FORMAT_R32G32B32A32_FLOAT, color, 4 * sizeof(float),
                    views.color) ||
      !CreateSource(device, DXGI_FORMAT_R32_FLOAT, coc, sizeof(float), views.coc))
    return false;
  D3D11_TEXTURE2D_DESC desc = TextureDesc(kFrameWidth, kFrameHeight, DXGI_FORMAT_R32G32B32A32_FLOAT,
                                          D3D11_BIND_UNORDERED_ACCESS);
  if (FAILED(device->CreateTexture2D(&desc, nullptr, &views.output)) ||
      FAILED(device->CreateUnorderedAccessView(views.output.Get(), nullptr, &views.outputView)))
    return false;
  // Size and format carry over from the output, as CopyResource needs them to match. A staging
  // texture may have no bind flags.
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  return SUCCEEDED(device->CreateTexture2D(&desc, nullptr, &views.readback));
}

bool ReadBackOutput(ID3D11DeviceContext* context, const CallerViews& views) {
  context->CopyResource(views.readback.Get(), views.output.Get());
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (FAILED(context->Map(views.readback.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return false;
  context->Unmap(views.readback.Get(), 0);
  // The pointer is only compared with null here; the memory behind it may not be read after Unmap.
  return mapped.pData != nullptr;
}

}  // namespace wine_check
