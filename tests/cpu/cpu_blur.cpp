/*
 * Runs a reference image once through the CPU engine and returns the pixels. An engine is created
 * for this call alone, a tightly packed frame is pointed at the image and at a marked output, and
 * the engine is released after rendering. The checks are EXPECTs, so a refusal fails the calling
 * test, yet an image of full size still comes back.
 */
#include "cpu_blur.h"

#include <gtest/gtest.h>

#include "lumisk_cpu.h"

namespace cpu_test {

std::vector<std::array<float, 4>> CpuBlur(const reference::Image& image,
                                          const reference::Settings& settings,
                                          const ORBIQ::LUMISK_OPTIONS& options, uint32_t threads) {
  using Rgba = std::array<float, 4>;
  ORBIQ::LUMISK_CPU_ENGINE* engine = nullptr;
  EXPECT_EQ(ORBIQ::Lumisk_CreateCpuEngine(threads, &engine), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  std::vector<Rgba> out(image.color.size(), Rgba{-7.0f, -7.0f, -7.0f, -7.0f});
  ORBIQ::LUMISK_CPU_FRAME frame;
  frame.width = image.width;
  frame.height = image.height;
  frame.maxRadius = settings.maxRadius;
  frame.scaleExponent = settings.scaleExponent;
  frame.color = image.color.data()->data();
  frame.colorRowBytes = image.width * sizeof(Rgba);
  frame.coc = image.coc.data();
  frame.cocRowBytes = image.width * sizeof(float);
  frame.output = out.data()->data();
  frame.outputRowBytes = image.width * sizeof(Rgba);
  EXPECT_EQ(ORBIQ::Lumisk_RenderCpu(engine, frame, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::Lumisk_ReleaseCpuEngine(engine);
  return out;
}

}  // namespace cpu_test
