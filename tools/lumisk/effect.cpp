/*
 * Chooses between the Vulkan and CPU effects and builds the library options that both a frame and
 * a resize are described by. The shape supplies whatever stays the same between frames, and the
 * footprint, encoding and first row are added for each frame. Render wraps an effect's
 * RenderCanvas for callers that need to keep their colour.
 */
#include "effect.h"

#include <algorithm>
#include <cstdlib>

#include "cpu_effect.h"
#include "gpu_effect.h"

namespace lumisk_tool {

DeviceChoice::DeviceChoice(Device requested) : requested_(requested) {
  // With auto, a Vulkan device is asked for only where one that is not a CPU
  // exists or the user picked one; lavapipe runs the kernels far slower than
  // the CPU engine runs the same sums.
  if (requested == Device::kAuto && !std::getenv("LUMISK_VK_DEVICE"))
    question_ = std::make_unique<HardwareDeviceQuestion>();
}

// With auto, having no question means that LUMISK_VK_DEVICE was set, which selects Vulkan without
// probing. Otherwise this may block until the probe has answered.
Device DeviceChoice::Chosen() {
  if (requested_ != Device::kAuto) return requested_;
  return !question_ || question_->Answer() ? Device::kVulkan : Device::kCpu;
}

ORBIQ::LUMISK_OPTIONS FrameOptions(const EffectShape& shape, kit::Footprint footprint,
                                   ORBIQ::LUMISK_ENCODING encoding, uint32_t imageRow) {
  ORBIQ::LUMISK_OPTIONS options = kit::OptionsFor(footprint, shape.precision, encoding,
                                                  shape.fields, shape.occlusion, shape.alpha);
  if (shape.polygon) {
    options.blades = shape.polygon->blades;
    options.rotation = shape.polygon->rotation;
  }
  options.imageRow = imageRow;
  return options;
}

// An aperture from which MakePolygonShape gets no polygon falls back to the library's default one.
ORBIQ::PolygonShape PolygonOf(const Aperture& aperture) {
  return ORBIQ::MakePolygonShape(aperture.blades, aperture.rotation, false)
      .value_or(ORBIQ::DefaultPolygon());
}

// Dropping the aperture where it has no effect lets shapes compare equal whatever blades the
// options hold.
std::optional<Aperture> ApertureFor(kit::Footprint footprint, const Aperture& options) {
  if (!kit::EntryFor(footprint).info.takesBlades) return std::nullopt;
  return options;
}

// The shape has no encoding, so gamma is passed, and occlusion is on whatever the shape says. With
// a polygon, the footprint that takes blades replaces the one with the most grids.
ORBIQ::LUMISK_OPTIONS ResizeOptions(const EffectShape& shape) {
  ORBIQ::LUMISK_OPTIONS options =
      kit::OptionsFor(kit::MostGridsFootprint(), shape.precision, ORBIQ::LUMISK_ENCODING_GAMMA,
                      shape.fields, ORBIQ::LUMISK_OCCLUSION_ON, shape.alpha);
  if (shape.polygon) {
    for (const kit::FootprintEntry& entry : kit::Footprints())
      if (entry.info.takesBlades) options.footprint = entry.footprint;
    options.blades = shape.polygon->blades;
    options.rotation = shape.polygon->rotation;
  }
  return options;
}

Frame Effect::Render(const RgbaImage& colour, const ScalarImage& coc, kit::Footprint footprint,
                     ORBIQ::LUMISK_ENCODING encoding, int32_t scaleExponent) {
  // There are as many spare rows as image rows, so output and colour never overlap: at 360 rows
  // the colour starts at row 360, just past the output.
  FrameCanvas canvas(colour.width, colour.height, colour.height);
  std::copy(colour.pixels.begin(), colour.pixels.end(), canvas.Colour());
  Frame frame;
  frame.engineMilliseconds = RenderCanvas(canvas, coc, footprint, encoding, scaleExponent);
  frame.image = RgbaImage(colour.width, colour.height);
  std::copy(canvas.Output(), canvas.Output() + frame.image.pixels.size(),
            frame.image.pixels.begin());
  return frame;
}

std::unique_ptr<Effect> MakeEffect(Device device, uint32_t threads) {
  // The temporary choice is gone by the end of this condition, so the probe is over before either
  // effect is made.
  if (DeviceChoice(device).Chosen() == Device::kVulkan) return std::make_unique<GpuEffect>();
  return std::make_unique<CpuEffect>(threads);
}

}  // namespace lumisk_tool
