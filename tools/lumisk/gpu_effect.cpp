/*
 * Blurs frames on a Direct3D 11 device by cutting each into tiles of one size that pass in turn
 * through a single set of textures. Start plans the tiles, makes their textures and sizes the
 * grids for a shape; RenderCanvas then walks the plan, has RenderTile upload, render and read back
 * each tile, and copies the part each tile answers for into the output. The calls share desc_,
 * plan_ and shape_. RenderCanvas reads shape_ with value(), so it throws unless a Start has set
 * it.
 */
#include "gpu_effect.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "d3d11_vulkan.h"
#include "return_code.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

void Check(const kit::Status& status) {
  if (status.ok()) return;
  // "0x", eight digits and the terminating null take 11 of these 16 bytes.
  char code[16];
  // The cast prints a negative result by its bits, E_FAIL as 0x80004005.
  std::snprintf(code, sizeof code, "0x%08X", static_cast<unsigned>(status.result));
  throw ToolError(ExitStatus::kDeviceFailure,
                  std::string("Vulkan device: ") + status.step + " failed (" + code + ")");
}

}  // namespace

GpuEffect::GpuEffect() {
  Check(kit::CreateVulkanDevice(device_));
  desc_.device = device_.device.Get();
  desc_.deviceContext = device_.context.Get();
}

GpuEffect::~GpuEffect() {
  // Members are destroyed after this body, device_ last since it is declared first, so what desc_
  // points to is still alive here.
  ORBIQ::Lumisk_Release(desc_);
}

void GpuEffect::Start(const EffectShape& shape) {
  if (!initialized_) {
    CheckReturnCode("Lumisk_Initialize", ORBIQ::Lumisk_Initialize(desc_));
    // Set after the check, so that an initialization that threw is tried again by the next Start.
    initialized_ = true;
  }
  // An empty shape_ equals no shape, so the first call always goes on to plan.
  if (shape_ == shape) return;
  const ORBIQ::LUMISK_OPTIONS resize = ResizeOptions(shape);
  const std::optional<TilePlan> plan =
      PlanTiles(shape.width, shape.height, shape.maxRadius,
                {shape.precision, shape.alpha == ORBIQ::LUMISK_ALPHA_ON}, shape.occlusion,
                GridLimitBytes(), TilePolygonFor(resize, shape.maxRadius));
  if (!plan)
    throw ToolError(ExitStatus::kDeviceFailure,
                    "Vulkan device: its storage buffers hold no tile with room for footprints "
                    "of radius " +
                        std::to_string(shape.maxRadius));
  shape_.reset();  // until the grids are made for the new plan
  // Compared before plan_ is overwritten. A new radius or footprint may leave the tile size as it
  // was, and then the textures are kept.
  const bool sameTiles = plan->tileWidth == plan_.tileWidth && plan->tileHeight == plan_.tileHeight;
  plan_ = *plan;
  if (!sameTiles) MakeTileTextures();
  desc_.maxRadius = shape.maxRadius;
  CheckReturnCode("Lumisk_ResizeWithOptions", ORBIQ::Lumisk_ResizeWithOptions(desc_, resize));
  shape_ = shape;
}

void GpuEffect::MakeTileTextures() {
  // The upload and staging textures are made from those in textures_, so all three are dropped
  // here and made again after Create.
  readBack_.Reset();
  cocUpload_.Reset();
  colourUpload_.Reset();
  ID3D11Device* device = device_.device.Get();
  Check(textures_.Create(device, plan_.tileWidth, plan_.tileHeight, nullptr, nullptr,
                         plan_.tileWidth, plan_.tileHeight));
  textures_.Describe(desc_);
  Check(kit::CreateUploadTexture(device, textures_.colour(), colourUpload_));
  Check(kit::CreateUploadTexture(device, textures_.coc(), cocUpload_));
  Check(kit::CreateStagingTexture(device, textures_.output(), readBack_));
}

const TilePlan* GpuEffect::Tiles() const {
  return plan_.columns.size() * plan_.rows.size() > 1 ? &plan_ : nullptr;
}

std::optional<double> GpuEffect::RenderCanvas(FrameCanvas& canvas, const ScalarImage& coc,
                                              kit::Footprint footprint,
                                              ORBIQ::LUMISK_ENCODING encoding,
                                              int32_t scaleExponent) {
  const EffectShape& shape = shape_.value();
  desc_.scaleExponent = scaleExponent;
  const RgbaView colour = canvas.ColourView();
  // Straight to the canvas where its output rows hold no colour; else apart,
  // since tiles further down still read the colour the output would go over.
  const bool apart = canvas.spareRows() >= shape.height;
  // Empty when the output goes straight to the canvas, which turns the final copy into a no-op.
  std::vector<Rgba> held(apart ? 0 : colour.size());
  Rgba* const output = apart ? canvas.Output() : held.data();
  double milliseconds = 0.0;
  // One tile without a time makes the sum meaningless, so the whole frame then reports none; its
  // pixels are still rendered.
  bool timed = true;
  for (const TileSpan& row : plan_.rows)
    for (const TileSpan& column : plan_.columns) {
      // A polygon's lines follow the whole frame's rows, whatever tile blurs them.
      const ORBIQ::LUMISK_OPTIONS options = FrameOptions(shape, footprint, encoding, row.origin);
      const std::vector<kit::Rgba> tile =
          RenderTile(colour, coc, column.origin, row.origin, options, milliseconds, timed);
      // Tiles overlap, and just begin to end is kept of each. With a column of origin 1000, begin
      // 1100 and end 1500, a row is read from the tile's pixel 100 and 400 pixels land at the
      // frame's column 1100.
      for (uint32_t y = row.begin; y < row.end; ++y)
        std::memcpy(&output[size_t{y} * shape.width + column.begin],
                    &tile[size_t{y - row.origin} * plan_.tileWidth + column.begin - column.origin],
                    (column.end - column.begin) * sizeof(Rgba));
    }
  std::copy(held.begin(), held.end(), canvas.Output());
  if (!timed) return std::nullopt;
  return milliseconds;
}

std::vector<kit::Rgba> GpuEffect::RenderTile(const RgbaView& colour, const ScalarImage& coc,
                                             uint32_t x, uint32_t y,
                                             const ORBIQ::LUMISK_OPTIONS& options,
                                             double& deviceMilliseconds, bool& timed) {
  ID3D11DeviceContext* context = device_.context.Get();
  const uint32_t width = plan_.tileWidth;
  const uint32_t frameWidth = shape_->width;
  const size_t first = size_t{y} * frameWidth + x;  // the tile's top-left pixel in the frame
  // The source rows are a whole frame row apart though a tile's width is taken from each: at 16
  // bytes a pixel, a 512-pixel tile of a 1920-pixel frame takes 8192 bytes every 30720.
  Check(kit::WriteTexture(context, textures_.colour(), colourUpload_.Get(), &colour.pixels[first],
                          width * sizeof(Rgba), frameWidth * sizeof(Rgba)));
  Check(kit::WriteTexture(context, textures_.coc(), cocUpload_.Get(), &coc.values[first],
                          width * sizeof(float), frameWidth * sizeof(float)));
  context->Flush();  // the uploads apart, so that the time below is the frame's alone
  CheckReturnCode("Lumisk_RenderWithOptions", ORBIQ::Lumisk_RenderWithOptions(desc_, options));
  // The frame's commands go to the device on their own, so that their time
  // is the frame's and not the read-back's.
  context->Flush();
  double milliseconds = 0.0;
  if (d3d11vk::LastSubmissionDeviceMilliseconds(context, &milliseconds))
    deviceMilliseconds += milliseconds;
  else
    timed = false;
  std::vector<kit::Rgba> pixels = kit::ReadTexture(context, textures_.output(), readBack_.Get());
  // A tile has pixels, so an empty vector can only mean that the read failed; it becomes the same
  // device failure as any other step.
  if (pixels.empty()) Check({E_FAIL, "reading the output back"});
  return pixels;
}

}  // namespace lumisk_tool
