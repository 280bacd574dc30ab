// One caller of the library on the Vulkan layer: a device, its immediate
// context, the frame textures of an image, with an output texture that may be
// larger than the image and starts out holding a sentinel, so that any write
// outside the image shows. Used by the tests, the soak run and the fuzzer; it
// reports failures by its results, never aborts.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <vector>

#include "lumisk.h"
#include "reference_dof.h"
#include "vulkan_scene.h"

namespace reliability {

using kit::Rgba;

// No pixel the resolve writes looks like this: its alpha is always 1.
inline constexpr Rgba kSentinel = {-1.0f, -2.0f, -3.0f, -4.0f};

class Scene {
 public:
  // Creates the device and context; check ok() before use.
  Scene();
  // Releases the library's objects, which live on this device, then the device.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  bool ok() const { return device_.device && device_.context; }

  // Replaces the textures with those of the image and an output of
  // outputWidth x outputHeight (at least the image's size) holding kSentinel,
  // and points desc at them with the image's size. False if a creation failed.
  bool Load(const reference::Image& image, uint32_t outputWidth, uint32_t outputHeight);
  // Releases the textures and views; desc keeps only device and context.
  void Unload();

  // A frame leaves its last kernel and the sampler bound, as Direct3D 11
  // renderers expect, so the context keeps them alive past Lumisk_Release;
  // this unbinds them, as a caller that is done with the effect would.
  void UnbindLeftovers();

  // Puts kSentinel back into every output pixel.
  void ClearOutput();
  // The whole output texture, row-major; empty if the read-back failed.
  std::vector<Rgba> ReadOutput();

  uint32_t outputWidth() const { return outputWidth_; }
  uint32_t outputHeight() const { return outputHeight_; }
  ID3D11Device* device() const { return device_.device.Get(); }
  ID3D11DeviceContext* context() const { return device_.context.Get(); }

  ORBIQ::LUMISK_DESC desc;

 private:
  kit::VulkanDevice device_;
  kit::FrameTextures textures_;
  OwnedRef<ID3D11Texture2D> staging_;
  uint32_t outputWidth_ = 0, outputHeight_ = 0;
};

// True when every pixel outside the top-left width x height of the output
// still holds kSentinel.
bool OutsideUntouched(const std::vector<Rgba>& output, uint32_t outputWidth, uint32_t width,
                      uint32_t height);

}  // namespace reliability
