#include "gpu_effect.h"

#include <cstdio>
#include <string>

#include "d3d11_vulkan.h"
#include "return_code.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

void Check(const kit::Status& status) {
  if (status.ok()) return;
  char code[16];
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status.result));
  throw ToolError(ExitStatus::kDeviceFailure,
                  std::string("Vulkan device: ") + status.step + " failed (" + code + ")");
}

}  // namespace

GpuEffect::GpuEffect(const RgbaImage& colour, const ScalarImage& coc) {
  Check(kit::CreateVulkanDevice(device_));
  Check(textures_.Create(device_.device.Get(), colour.width, colour.height, colour.pixels.data(),
                         coc.values.data(), colour.width, colour.height));
  desc_.device = device_.device.Get();
  desc_.deviceContext = device_.context.Get();
  textures_.Describe(desc_);
}

GpuEffect::~GpuEffect() {
  ORBIQ::Lumisk_Release(desc_);
}

void GpuEffect::Start(uint32_t maxRadius, ORBIQ::LUMISK_PRECISION precision,
                      ORBIQ::LUMISK_FIELDS fields) {
  desc_.maxRadius = maxRadius;
  precision_ = precision;
  fields_ = fields;
  CheckReturnCode("Lumisk_Initialize", ORBIQ::Lumisk_Initialize(desc_));
  CheckReturnCode(
      "Lumisk_ResizeWithOptions",
      ORBIQ::Lumisk_ResizeWithOptions(desc_, kit::OptionsForEveryFootprint(precision, fields)));
}

Frame GpuEffect::Render(kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding,
                        int32_t scaleExponent) {
  desc_.scaleExponent = scaleExponent;
  CheckReturnCode(
      "Lumisk_RenderWithOptions",
      ORBIQ::Lumisk_RenderWithOptions(desc_,
                                      kit::OptionsFor(footprint, precision_, encoding, fields_)));
  // The frame's commands go to the device on their own, so that their time
  // is the frame's and not the read-back's.
  ID3D11DeviceContext* context = device_.context.Get();
  context->Flush();
  Frame frame;
  double milliseconds = 0.0;
  if (d3d11vk::LastSubmissionDeviceMilliseconds(context, &milliseconds))
    frame.deviceMilliseconds = milliseconds;

  OwnedRef<ID3D11Texture2D> staging;
  Check(kit::CreateStagingTexture(device_.device.Get(), textures_.output(), staging));
  std::vector<kit::Rgba> pixels = kit::ReadTexture(context, textures_.output(), staging.Get());
  if (pixels.empty()) Check({E_FAIL, "reading the output back"});
  frame.image.width = desc_.sourceWidth;
  frame.image.height = desc_.sourceHeight;
  frame.image.pixels = std::move(pixels);
  return frame;
}

}  // namespace lumisk_tool
