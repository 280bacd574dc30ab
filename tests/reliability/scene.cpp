/*
 * Holds one device and the textures of one image, and keeps desc pointing at what is loaded. Load
 * makes the output and a staging texture for it. ClearOutput and a frame write the output,
 * ReadOutput copies it back through staging, and OutsideUntouched looks for sentinel pixels that
 * changed.
 */
#include "scene.h"

#include <cstring>

namespace reliability {

Scene::Scene() {
  kit::CreateVulkanDevice(device_);
  desc.device = device();
  desc.deviceContext = context();
}

Scene::~Scene() {
  // Members are destroyed after this body, so the device still exists here.
  ORBIQ::Lumisk_Release(desc);
  Unload();
}

bool Scene::Load(const reference::Image& image, uint32_t outputWidth, uint32_t outputHeight) {
  Unload();
  if (!ok()) return false;
  // A failure in either step unloads both, so a false result leaves no views in desc.
  const bool created = textures_
                           .Create(device(), image.width, image.height, image.color.data(),
                                   image.coc.data(), outputWidth, outputHeight, &kSentinel)
                           .ok() &&
                       kit::CreateStagingTexture(device(), textures_.output(), staging_).ok();
  if (!created) {
    Unload();
    return false;
  }
  outputWidth_ = outputWidth;
  outputHeight_ = outputHeight;
  textures_.Describe(desc);
  return true;
}

void Scene::Unload() {
  desc.colorView = nullptr;
  desc.cocView = nullptr;
  desc.resultView = nullptr;
  staging_.Reset();
  textures_.Release();
  outputWidth_ = outputHeight_ = 0;
}

void Scene::UnbindLeftovers() {
  if (!ok()) return;
  ID3D11SamplerState* const noSampler[1] = {nullptr};
  context()->CSSetShader(nullptr, nullptr, 0);
  context()->CSSetSamplers(0, 1, noSampler);
}

void Scene::ClearOutput() {
  if (!textures_.outputView()) return;
  // A float channel takes the bits of its clear value unchanged.
  UINT bits[4];
  // Copied as bits, not converted: -1.0f becomes 0xBF800000.
  std::memcpy(bits, kSentinel.data(), sizeof bits);
  context()->ClearUnorderedAccessViewUint(textures_.outputView(), bits);
}

std::vector<Rgba> Scene::ReadOutput() {
  if (!staging_) return {};
  return kit::ReadTexture(context(), textures_.output(), staging_.Get());
}

bool OutsideUntouched(const std::vector<Rgba>& output, uint32_t outputWidth, uint32_t width,
                      uint32_t height) {
  for (size_t i = 0; i < output.size(); ++i) {
    // With outputWidth 30, index 65 is x 5, y 2.
    const uint32_t x = static_cast<uint32_t>(i % outputWidth),
                   y = static_cast<uint32_t>(i / outputWidth);
    if (x < width && y < height) continue;
    // An empty output passes, so callers check the size first.
    if (std::memcmp(output[i].data(), kSentinel.data(), sizeof(Rgba)) != 0) return false;
  }
  return true;
}

}  // namespace reliability
