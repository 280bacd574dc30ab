/*
 * Blurs a frame on the library's CPU engine, band by band, inside a single canvas. Output row r
 * goes to canvas row r while colour row r lies spareRows() further down, so the output advances
 * over colour that is already spent. Start has to come before RenderCanvas, which takes the
 * frame's size, radius and options from the stored shape.
 */
#include "cpu_effect.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

#include "footprints.h"
#include "return_code.h"
#include "row_bands.h"
#include "tool_error.h"

namespace lumisk_tool {

// Zero threads means one for each core; hardware_concurrency may itself return 0 when the count is
// unknown, hence the floor of 1.
CpuEffect::CpuEffect(uint32_t threads)
    : threads_(threads ? threads : std::max(1u, std::thread::hardware_concurrency())) {
  if (ORBIQ::Lumisk_CreateCpuEngine(threads_, &engine_) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    throw ToolError(ExitStatus::kDeviceFailure,
                    "CPU engine: the system refused " + std::to_string(threads_) + " threads");
}

CpuEffect::~CpuEffect() {
  ORBIQ::Lumisk_ReleaseCpuEngine(engine_);
}

void CpuEffect::Start(const EffectShape& shape) {
  // The engine keeps its grids for as long as frames keep their shape.
  shape_ = shape;
}

std::optional<double> CpuEffect::RenderCanvas(FrameCanvas& canvas, const ScalarImage& coc,
                                              kit::Footprint footprint,
                                              ORBIQ::LUMISK_ENCODING encoding,
                                              int32_t scaleExponent) {
  const uint32_t width = shape_.width;
  const std::vector<RowBand> bands = PlanRowBands(shape_.height, canvas.spareRows(),
                                                  BandApron(shape_.maxRadius, shape_.occlusion));
  // An empty plan means that no band fits the spare rows, so nothing has been written when this
  // throws.
  if (bands.empty())
    throw ToolError(ExitStatus::kDeviceFailure,
                    "CPU engine: " + std::to_string(canvas.spareRows()) +
                        " spare rows hold no band of the frame");
  const size_t rowBytes = size_t{width} * sizeof(Rgba);
  std::vector<Rgba> kept;  // the rows of the band above that a band's top apron writes over
  // The time returned includes saving and restoring the kept rows, not the engine's calls alone.
  const auto start = std::chrono::steady_clock::now();
  for (const RowBand& band : bands) {
    // The engine writes the whole band from origin on, but the rows before begin already hold the
    // band above's finished output. With origin 100, begin 120 and width 640, 20 rows or 12800
    // pixels are saved here and put back after the call; a band that begins at its origin saves
    // none.
    const size_t keptPixels = size_t{band.begin - band.origin} * width;
    kept.assign(canvas.Row(band.origin), canvas.Row(band.origin) + keptPixels);
    ORBIQ::LUMISK_CPU_FRAME frame;
    frame.width = width;
    frame.height = band.rows;
    frame.maxRadius = shape_.maxRadius;
    frame.scaleExponent = scaleExponent;
    frame.color = canvas.Row(canvas.spareRows() + band.origin)->data();
    frame.colorRowBytes = rowBytes;
    // The coc is an image of its own, so its rows are offset by the band's origin alone, without
    // the spare rows.
    frame.coc = coc.values.data() + size_t{band.origin} * width;
    frame.cocRowBytes = size_t{width} * sizeof(float);
    frame.output = canvas.Row(band.origin)->data();
    frame.outputRowBytes = rowBytes;
    // A polygon's lines follow the whole frame's rows, whatever band blurs them.
    CheckReturnCode("Lumisk_RenderCpu",
                    ORBIQ::Lumisk_RenderCpu(
                        engine_, frame, FrameOptions(shape_, footprint, encoding, band.origin)));
    std::copy(kept.begin(), kept.end(), canvas.Row(band.origin));
  }
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

std::string CpuEffect::Name() const {
  return "cpu, " + std::to_string(threads_) + (threads_ == 1 ? " thread" : " threads");
}

}  // namespace lumisk_tool
