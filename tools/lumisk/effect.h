// What blurs the tool's frames: the library on a Vulkan device of our
// Direct3D 11 layer (gpu_effect.h), or the library's CPU engine
// (cpu_effect.h). Frames come one after another through the same effect,
// which keeps what depends only on their shape from one frame to the next.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "device_probe.h"
#include "footprints.h"
#include "frame_canvas.h"
#include "image.h"
#include "lumisk.h"
#include "polygon_shape.h"
#include "tile_plan.h"

namespace lumisk_tool {

// A polygon's blades and rotation, for frames of a footprint that takes them.
struct Aperture {
  uint32_t blades = ORBIQ::LUMISK_OPTIONS{}.blades;
  float rotation = ORBIQ::LUMISK_OPTIONS{}.rotation;

  bool operator==(const Aperture&) const = default;
};

// What a resize is made for: frames of width x height, grids padded for
// maxRadius, sums of the precision, in one field or in near and far fields,
// with occlusion at depth edges or not, with the colour's alpha blurred or
// not, and for a polygon's frames its aperture, whose planes its grids hold.
// The footprint and the scale exponent are each frame's own; a polygon's
// frames need a shape with its aperture, any other footprint's one without.
struct EffectShape {
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxRadius = 0;
  ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_32;
  ORBIQ::LUMISK_FIELDS fields = ORBIQ::LUMISK_FIELDS_SINGLE;
  ORBIQ::LUMISK_OCCLUSION occlusion = ORBIQ::LUMISK_OCCLUSION_OFF;
  ORBIQ::LUMISK_ALPHA alpha = ORBIQ::LUMISK_ALPHA_OFF;
  std::optional<Aperture> polygon = std::nullopt;

  bool operator==(const EffectShape&) const = default;
};

// The options of a frame of the footprint in the encoding, on a resize for
// the shape, whose first row is the frame's imageRow.
ORBIQ::LUMISK_OPTIONS FrameOptions(const EffectShape& shape, kit::Footprint footprint,
                                   ORBIQ::LUMISK_ENCODING encoding, uint32_t imageRow = 0);

// The polygon of an aperture, for the bounds on its frames' sums.
ORBIQ::PolygonShape PolygonOf(const Aperture& aperture);

// The aperture a footprint's frames take from the options: none but for a
// polygon.
std::optional<Aperture> ApertureFor(kit::Footprint footprint, const Aperture& options);

// The options of a resize for the shape's frames: the grids of every
// footprint that needs no planes, or the polygon's of its aperture.
ORBIQ::LUMISK_OPTIONS ResizeOptions(const EffectShape& shape);

struct Frame {
  RgbaImage image;  // the library's output, in the frame's encoding, alpha 1 or blurred
  std::optional<double> engineMilliseconds;  // the blur's own time, when it can be told apart
};

class Effect {
 public:
  virtual ~Effect() = default;

  // Readies frames of the shape; throws a device failure naming what was refused.
  virtual void Start(const EffectShape& shape) = 0;
  // Blurs the canvas's colour, of the shape the last Start readied, for the
  // footprint in the encoding, into the canvas's output rows, spending its
  // colour (frame_canvas.h). Returns the blur's own time, when it can be
  // told apart.
  virtual std::optional<double> RenderCanvas(FrameCanvas& canvas, const ScalarImage& coc,
                                             kit::Footprint footprint,
                                             ORBIQ::LUMISK_ENCODING encoding,
                                             int32_t scaleExponent) = 0;
  // The frame as RenderCanvas blurs it, from a colour that stays as it is.
  Frame Render(const RgbaImage& colour, const ScalarImage& coc, kit::Footprint footprint,
               ORBIQ::LUMISK_ENCODING encoding, int32_t scaleExponent);
  // "cpu, 15 threads" or "vulkan": what --stats and --verbose name.
  virtual std::string Name() const = 0;
  // The tiles a frame too large for the device is blurred as; null for none.
  virtual const TilePlan* Tiles() const { return nullptr; }
};

// Which effect blurs: the CPU engine, Vulkan, or (auto) Vulkan on a device
// that is not a CPU, or when LUMISK_VK_DEVICE picks one, else the CPU engine.
enum class Device { kAuto, kCpu, kVulkan };

// The device that blurs, cpu or vulkan, auto resolved. Made before the tool
// starts threads of its own, it asks without loading a driver here, while
// the tool reads its first frame (device_probe.h).
class DeviceChoice {
 public:
  explicit DeviceChoice(Device requested);
  // Waits for the answer auto needs.
  Device Chosen();

 private:
  Device requested_;
  std::unique_ptr<HardwareDeviceQuestion> question_;
};

// The effect for the device (auto chosen here); threads for the CPU engine,
// 0 for every core. Throws a device failure when it cannot be made.
std::unique_ptr<Effect> MakeEffect(Device device, uint32_t threads);

}  // namespace lumisk_tool
