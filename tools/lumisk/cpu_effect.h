// The library's CPU engine (lumisk_cpu.h) on the tool's images, which it
// reads and writes where they are: no device, no Vulkan instance, no tiles.
#pragma once

#include "effect.h"
#include "lumisk_cpu.h"

namespace lumisk_tool {

class CpuEffect final : public Effect {
 public:
  // Starts the engine's threads; throws a device failure when it cannot.
  explicit CpuEffect(uint32_t threads);
  CpuEffect(const CpuEffect&) = delete;
  CpuEffect& operator=(const CpuEffect&) = delete;
  ~CpuEffect() override;

  void Start(const EffectShape& shape) override;
  // In the bands of row_bands.h for the canvas's spare rows, each band's
  // output over the colour spent.
  std::optional<double> RenderCanvas(FrameCanvas& canvas, const ScalarImage& coc,
                                     kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding,
                                     int32_t scaleExponent) override;
  std::string Name() const override;

 private:
  ORBIQ::LUMISK_CPU_ENGINE* engine_ = nullptr;
  uint32_t threads_;
  EffectShape shape_;
};

}  // namespace lumisk_tool
