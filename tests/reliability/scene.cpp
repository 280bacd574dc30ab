#include "scene.h"

#include <cstring>

#include "d3d11_vulkan.h"
#include "texture_desc.h"

namespace reliability {
namespace {

bool CreateTexture(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc, const void* data,
                   UINT pitch, ComRef<ID3D11Texture2D>& texture) {
  const D3D11_SUBRESOURCE_DATA initial = {data, pitch, 0};
  return device->CreateTexture2D(&desc, data ? &initial : nullptr, texture.Put()) == S_OK;
}

}  // namespace

ORBIQ::LUMISK_RETURN_CODE RunFrame(reference::Variant variant, const ORBIQ::LUMISK_DESC& desc) {
  switch (variant) {
    case reference::Variant::kTent: return ORBIQ::Lumisk_Render(desc);
    case reference::Variant::kBox: return ORBIQ::Lumisk_RenderBox(desc);
    case reference::Variant::kBlock: return ORBIQ::Lumisk_RenderQuarterRes(desc);
  }
  return ORBIQ::LUMISK_RETURN_CODE_FAIL;
}

Scene::Scene() {
  if (CreateVulkanD3D11Device(device_.Put(), context_.Put()) != S_OK) {
    device_.Reset();
    context_.Reset();
  }
  desc.device = device_.Get();
  desc.deviceContext = context_.Get();
}

Scene::~Scene() {
  ORBIQ::Lumisk_Release(desc);
  Unload();
}

bool Scene::Load(const reference::Image& image, uint32_t outputWidth, uint32_t outputHeight) {
  Unload();
  if (!ok() || outputWidth < image.width || outputHeight < image.height) return false;
  const uint32_t w = image.width, h = image.height;
  const std::vector<Rgba> sentinel(size_t{outputWidth} * outputHeight, kSentinel);
  const auto staging = [&] {
    D3D11_TEXTURE2D_DESC d =
        TextureDesc(outputWidth, outputHeight, DXGI_FORMAT_R32G32B32A32_FLOAT, 0);
    d.Usage = D3D11_USAGE_STAGING;
    d.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
    return d;
  }();
  const bool created =
      CreateTexture(device(),
                    TextureDesc(w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_SHADER_RESOURCE),
                    image.color.data(), w * sizeof(Rgba), color_) &&
      CreateTexture(device(), TextureDesc(w, h, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE),
                    image.coc.data(), w * sizeof(float), coc_) &&
      CreateTexture(device(),
                    TextureDesc(outputWidth, outputHeight, DXGI_FORMAT_R32G32B32A32_FLOAT,
                                D3D11_BIND_UNORDERED_ACCESS),
                    sentinel.data(), outputWidth * sizeof(Rgba), output_) &&
      CreateTexture(device(), staging, nullptr, 0, staging_) &&
      device()->CreateShaderResourceView(color_.Get(), nullptr, colorView_.Put()) == S_OK &&
      device()->CreateShaderResourceView(coc_.Get(), nullptr, cocView_.Put()) == S_OK &&
      device()->CreateUnorderedAccessView(output_.Get(), nullptr, outputView_.Put()) == S_OK;
  if (!created) {
    Unload();
    return false;
  }
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  desc.sourceWidth = w;
  desc.sourceHeight = h;
  desc.colorView = colorView_.Get();
  desc.cocView = cocView_.Get();
  desc.resultView = outputView_.Get();
  return true;
}

void Scene::Unload() {
  desc.colorView = nullptr;
  desc.cocView = nullptr;
  desc.resultView = nullptr;
  outputView_.Reset();
  cocView_.Reset();
  colorView_.Reset();
  staging_.Reset();
  output_.Reset();
  coc_.Reset();
  color_.Reset();
  outputWidth_ = outputHeight_ = 0;
}

void Scene::UnbindLeftovers() {
  if (!context_) return;
  ID3D11SamplerState* const noSampler[1] = {nullptr};
  context()->CSSetShader(nullptr, nullptr, 0);
  context()->CSSetSamplers(0, 1, noSampler);
}

void Scene::ClearOutput() {
  if (!outputView_) return;
  // A float channel takes the bits of its clear value unchanged.
  UINT bits[4];
  std::memcpy(bits, kSentinel.data(), sizeof bits);
  context()->ClearUnorderedAccessViewUint(outputView_.Get(), bits);
}

std::vector<Rgba> Scene::ReadOutput() {
  if (!staging_) return {};
  context()->CopyResource(staging_.Get(), output_.Get());
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (context()->Map(staging_.Get(), 0, D3D11_MAP_READ, 0, &mapped) != S_OK || !mapped.pData)
    return {};
  std::vector<Rgba> pixels(size_t{outputWidth_} * outputHeight_);
  for (uint32_t y = 0; y < outputHeight_; ++y)
    std::memcpy(&pixels[size_t{y} * outputWidth_],
                static_cast<const uint8_t*>(mapped.pData) + size_t{y} * mapped.RowPitch,
                outputWidth_ * sizeof(Rgba));
  context()->Unmap(staging_.Get(), 0);
  return pixels;
}

bool OutsideUntouched(const std::vector<Rgba>& output, uint32_t outputWidth, uint32_t width,
                      uint32_t height) {
  for (size_t i = 0; i < output.size(); ++i) {
    const uint32_t x = static_cast<uint32_t>(i % outputWidth),
                   y = static_cast<uint32_t>(i / outputWidth);
    if (x < width && y < height) continue;
    if (std::memcmp(output[i].data(), kSentinel.data(), sizeof(Rgba)) != 0) return false;
  }
  return true;
}

}  // namespace reliability
