// A renderer in miniature: creates a Direct3D 11 device, fills a colour and a
// circle-of-confusion texture, runs the three frame calls and reads two pixels
// of each result back: one where the image is sharp, one where it is blurred.
#include <d3d11.h>
#include <stdint.h>
#include <stdio.h>
#include <wrl/client.h>

#include <initializer_list>
#include <vector>

#include "lumisk.h"

using Microsoft::WRL::ComPtr;

namespace {

constexpr UINT kWidth = 64;
constexpr UINT kHeight = 64;
constexpr uint32_t kMaxRadius = 8;

struct Frame {
  ComPtr<ID3D11Device> device;
  ComPtr<ID3D11DeviceContext> context;
  ComPtr<ID3D11ShaderResourceView> colorView;
  ComPtr<ID3D11ShaderResourceView> cocView;
  ComPtr<ID3D11Texture2D> result;
  ComPtr<ID3D11UnorderedAccessView> resultView;
  ComPtr<ID3D11Texture2D> readback;
};

// A hardware device if there is one, else WARP, the software device every
// Windows has.
bool CreateDevice(Frame& frame) {
  const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
  for (D3D_DRIVER_TYPE type : {D3D_DRIVER_TYPE_HARDWARE, D3D_DRIVER_TYPE_WARP}) {
    if (SUCCEEDED(D3D11CreateDevice(nullptr, type, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                                    &frame.device, nullptr, &frame.context)))
      return true;
  }
  return false;
}

D3D11_TEXTURE2D_DESC TextureDesc(DXGI_FORMAT format) {
  D3D11_TEXTURE2D_DESC desc = {};
  desc.Width = kWidth;
  desc.Height = kHeight;
  desc.MipLevels = 1;
  desc.ArraySize = 1;
  desc.Format = format;
  desc.SampleDesc.Count = 1;
  desc.Usage = D3D11_USAGE_DEFAULT;
  return desc;
}

// An immutable texture holding the texels, and a view to read it; the view
// keeps the texture alive.
bool CreateSource(ID3D11Device* device, DXGI_FORMAT format, const float* texels, UINT texelBytes,
                  ComPtr<ID3D11ShaderResourceView>& view) {
  D3D11_TEXTURE2D_DESC desc = TextureDesc(format);
  desc.Usage = D3D11_USAGE_IMMUTABLE;
  desc.BindFlags = D3D11_BIND_SHADER_RESOURCE;
  const D3D11_SUBRESOURCE_DATA data = {texels, kWidth * texelBytes, 0};
  ComPtr<ID3D11Texture2D> texture;
  return SUCCEEDED(device->CreateTexture2D(&desc, &data, &texture)) &&
         SUCCEEDED(device->CreateShaderResourceView(texture.Get(), nullptr, &view));
}

// Vertical stripes four pixels wide, sharp on the left and ever more blurred
// towards the right.
bool CreateScene(Frame& frame) {
  std::vector<float> color(kWidth * kHeight * 4);
  std::vector<float> coc(kWidth * kHeight);
  for (UINT y = 0; y < kHeight; ++y) {
    for (UINT x = 0; x < kWidth; ++x) {
      const float value = (x / 4) % 2 ? 1.0f : 0.0f;
      float* texel = &color[(y * kWidth + x) * 4];
      texel[0] = texel[1] = texel[2] = value;
      texel[3] = 1.0f;
      coc[y * kWidth + x] = static_cast<float>(kMaxRadius * x) / static_cast<float>(kWidth - 1);
    }
  }
  return CreateSource(frame.device.Get(), DXGI_FORMAT_R32G32B32A32_FLOAT, color.data(),
                      UINT{4 * sizeof(float)}, frame.colorView) &&
         CreateSource(frame.device.Get(), DXGI_FORMAT_R32_FLOAT, coc.data(), UINT{sizeof(float)},
                      frame.cocView);
}

// The output texture Lumisk writes, and a staging copy the CPU can read.
bool CreateOutput(Frame& frame) {
  D3D11_TEXTURE2D_DESC desc = TextureDesc(DXGI_FORMAT_R32G32B32A32_FLOAT);
  desc.BindFlags = D3D11_BIND_UNORDERED_ACCESS;
  if (FAILED(frame.device->CreateTexture2D(&desc, nullptr, &frame.result)) ||
      FAILED(
          frame.device->CreateUnorderedAccessView(frame.result.Get(), nullptr, &frame.resultView)))
    return false;
  desc.Usage = D3D11_USAGE_STAGING;
  desc.BindFlags = 0;
  desc.CPUAccessFlags = D3D11_CPU_ACCESS_READ;
  return SUCCEEDED(frame.device->CreateTexture2D(&desc, nullptr, &frame.readback));
}

// Copies the output to the staging texture; mapping it waits for the GPU.
bool PrintPixels(Frame& frame, const char* call) {
  frame.context->CopyResource(frame.readback.Get(), frame.result.Get());
  D3D11_MAPPED_SUBRESOURCE mapped = {};
  if (FAILED(frame.context->Map(frame.readback.Get(), 0, D3D11_MAP_READ, 0, &mapped))) return false;
  const auto* rows = static_cast<const uint8_t*>(mapped.pData);
  const UINT y = kHeight / 2;
  printf("%-24s", call);
  for (UINT x : {UINT{5}, kWidth - 6}) {
    const auto* texel = reinterpret_cast<const float*>(rows + y * mapped.RowPitch) + 4 * x;
    printf("  (%2u, %2u) = %.3f %.3f %.3f", x, y, texel[0], texel[1], texel[2]);
  }
  printf("\n");
  frame.context->Unmap(frame.readback.Get(), 0);
  return true;
}

// Sets Lumisk up for the frame, then records each frame call and prints its
// result.
bool RunFrameCalls(Frame& frame, const ORBIQ::LUMISK_DESC& dof) {
  ORBIQ::LUMISK_RETURN_CODE code = ORBIQ::Lumisk_Initialize(dof);
  if (code == ORBIQ::LUMISK_RETURN_CODE_SUCCESS) code = ORBIQ::Lumisk_Resize(dof);
  if (code != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
    fprintf(stderr, "Lumisk set-up failed with code %d\n", static_cast<int>(code));
    return false;
  }

  const struct {
    const char* name;
    ORBIQ::LUMISK_RETURN_CODE (*render)(const ORBIQ::LUMISK_DESC&);
  } calls[] = {{"Lumisk_Render", ORBIQ::Lumisk_Render},
               {"Lumisk_RenderBox", ORBIQ::Lumisk_RenderBox},
               {"Lumisk_RenderQuarterRes", ORBIQ::Lumisk_RenderQuarterRes}};
  for (const auto& call : calls) {
    code = call.render(dof);
    if (code != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
      fprintf(stderr, "%s failed with code %d\n", call.name, static_cast<int>(code));
      return false;
    }
    if (!PrintPixels(frame, call.name)) {
      fprintf(stderr, "could not read the output of %s back\n", call.name);
      return false;
    }
  }
  return true;
}

}  // namespace

int main() {
  Frame frame;
  if (!CreateDevice(frame)) {
    fprintf(stderr, "no Direct3D 11 device\n");
    return 1;
  }
  if (!CreateScene(frame) || !CreateOutput(frame)) {
    fprintf(stderr, "could not create the textures\n");
    return 1;
  }

  ORBIQ::LUMISK_DESC dof;
  dof.sourceWidth = kWidth;
  dof.sourceHeight = kHeight;
  dof.scaleExponent = 16;
  dof.maxRadius = kMaxRadius;
  dof.device = frame.device.Get();
  dof.deviceContext = frame.context.Get();
  dof.colorView = frame.colorView.Get();
  dof.cocView = frame.cocView.Get();
  dof.resultView = frame.resultView.Get();
  const bool ok = RunFrameCalls(frame, dof);

  // Lumisk's objects first; the ComPtrs release the textures, views, context and
  // device on return.
  ORBIQ::Lumisk_Release(dof);
  return ok ? 0 : 1;
}
