#include "cpu_effect.h"

#include <chrono>
#include <thread>

#include "footprints.h"
#include "return_code.h"
#include "tool_error.h"

namespace lumisk_tool {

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

Frame CpuEffect::Render(const RgbaImage& colour, const ScalarImage& coc, kit::Footprint footprint,
                        ORBIQ::LUMISK_ENCODING encoding, int32_t scaleExponent) {
  Frame frame;
  frame.image = RgbaImage(shape_.width, shape_.height);
  ORBIQ::LUMISK_CPU_FRAME cpuFrame;
  cpuFrame.width = shape_.width;
  cpuFrame.height = shape_.height;
  cpuFrame.maxRadius = shape_.maxRadius;
  cpuFrame.scaleExponent = scaleExponent;
  cpuFrame.color = colour.pixels.data()->data();
  cpuFrame.colorRowBytes = size_t{shape_.width} * sizeof(Rgba);
  cpuFrame.coc = coc.values.data();
  cpuFrame.cocRowBytes = size_t{shape_.width} * sizeof(float);
  cpuFrame.output = frame.image.pixels.data()->data();
  cpuFrame.outputRowBytes = size_t{shape_.width} * sizeof(Rgba);
  const auto start = std::chrono::steady_clock::now();
  CheckReturnCode(
      "Lumisk_RenderCpu",
      ORBIQ::Lumisk_RenderCpu(engine_, cpuFrame, FrameOptions(shape_, footprint, encoding)));
  frame.engineMilliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  return frame;
}

std::string CpuEffect::Name() const {
  return "cpu, " + std::to_string(threads_) + (threads_ == 1 ? " thread" : " threads");
}

}  // namespace lumisk_tool
