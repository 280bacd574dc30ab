#include "gpu_effect.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "d3d11_vulkan.h"
#include "return_code.h"
#include "texture_desc.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

void Check(HRESULT result, const std::string& what) {
  if (FAILED(result)) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(result));
    throw ToolError(ExitStatus::kDeviceFailure,
                    "Vulkan device: " + what + " failed (" + code + ")");
  }
}

ORBIQ::LUMISK_RETURN_CODE CallFrame(Variant variant, const ORBIQ::LUMISK_DESC& desc) {
  switch (variant) {
    case Variant::kTent: return ORBIQ::Lumisk_Render(desc);
    case Variant::kBox: return ORBIQ::Lumisk_RenderBox(desc);
    case Variant::kBlock: return ORBIQ::Lumisk_RenderQuarterRes(desc);
  }
  return ORBIQ::LUMISK_RETURN_CODE_FAIL;
}

const char* FrameCallName(Variant variant) {
  switch (variant) {
    case Variant::kTent: return "Lumisk_Render";
    case Variant::kBox: return "Lumisk_RenderBox";
    case Variant::kBlock: return "Lumisk_RenderQuarterRes";
  }
  return "";
}

}  // namespace

GpuEffect::GpuEffect(const RgbaImage& colour, const ScalarImage& coc) {
  Check(CreateVulkanD3D11Device(device_.Put(), context_.Put()),
        "creating a device with the features the layer needs");
  const uint32_t w = colour.width, h = colour.height;

  auto desc = TextureDesc(w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  D3D11_SUBRESOURCE_DATA initial = {colour.pixels.data(), UINT(w * sizeof(Rgba)), 0};
  Check(device_->CreateTexture2D(&desc, &initial, colour_.Put()), "creating the colour texture");
  Check(device_->CreateShaderResourceView(colour_.Get(), nullptr, colourView_.Put()),
        "creating the colour view");

  desc = TextureDesc(w, h, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  initial = {coc.values.data(), UINT(w * sizeof(float)), 0};
  Check(device_->CreateTexture2D(&desc, &initial, coc_.Put()),
        "creating the circle-of-confusion texture");
  Check(device_->CreateShaderResourceView(coc_.Get(), nullptr, cocView_.Put()),
        "creating the circle-of-confusion view");

  desc = TextureDesc(w, h, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS);
  Check(device_->CreateTexture2D(&desc, nullptr, output_.Put()), "creating the output texture");
  Check(device_->CreateUnorderedAccessView(output_.Get(), nullptr, outputView_.Put()),
        "creating the output view");

  desc_.device = device_.Get();
  desc_.deviceContext = context_.Get();
  desc_.sourceWidth = w;
  desc_.sourceHeight = h;
  desc_.colorView = colourView_.Get();
  desc_.cocView = cocView_.Get();
  desc_.resultView = outputView_.Get();
}

GpuEffect::~GpuEffect() {
  ORBIQ::Lumisk_Release(desc_);
}

void GpuEffect::Start(uint32_t maxRadius) {
  desc_.maxRadius = maxRadius;
  CheckReturnCode("Lumisk_Initialize", ORBIQ::Lumisk_Initialize(desc_));
  CheckReturnCode("Lumisk_Resize", ORBIQ::Lumisk_Resize(desc_));
}

Frame GpuEffect::Render(Variant variant, int32_t scaleExponent) {
  desc_.scaleExponent = scaleExponent;
  CheckReturnCode(FrameCallName(variant), CallFrame(variant, desc_));
  // The frame's commands go to the device on their own, so that their time
  // is the frame's and not the read-back's.
  context_->Flush();
  Frame frame;
  double milliseconds = 0.0;
  if (d3d11vk::LastSubmissionDeviceMilliseconds(context_.Get(), &milliseconds))
    frame.deviceMilliseconds = milliseconds;

  D3D11_TEXTURE2D_DESC desc;
  output_->GetDesc(&desc);
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  ComRef<ID3D11Texture2D> staging;
  Check(device_->CreateTexture2D(&desc, nullptr, staging.Put()), "creating the read-back texture");
  context_->CopyResource(staging.Get(), output_.Get());
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  Check(context_->Map(staging.Get(), 0, D3D11_MAP_READ, 0, &mapped), "reading the output back");
  if (!mapped.pData) Check(E_POINTER, "reading the output back");
  frame.image = RgbaImage(desc.Width, desc.Height);
  for (uint32_t y = 0; y < desc.Height; ++y)
    std::memcpy(&frame.image.At(0, y),
                static_cast<const uint8_t*>(mapped.pData) + y * mapped.RowPitch,
                desc.Width * sizeof(Rgba));
  context_->Unmap(staging.Get(), 0);
  return frame;
}

}  // namespace lumisk_tool
