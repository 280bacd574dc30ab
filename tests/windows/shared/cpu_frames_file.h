// The CPU engine's frames as the Linux build rendered them: each frame's
// inputs, and its output for each set of options, in a binary file the Linux
// side writes and the Wine side reads (both little-endian, 32-bit floats).
#pragma once

#include <stdint.h>

#include <string>
#include <vector>

#include "lumisk.h"
#include "lumisk_cpu.h"

namespace wine_check {

struct CpuFrame {
  std::string name;
  uint32_t width = 0;
  uint32_t height = 0;
  uint32_t maxRadius = 0;
  std::vector<float> color;  // four floats a pixel, rows packed
  std::vector<float> coc;    // one float a pixel
};

struct CpuOutput {
  uint32_t frame = 0;  // index into CpuFrames::frames
  int32_t scaleExponent = 0;
  ORBIQ::LUMISK_OPTIONS options;
  std::vector<float> output;  // four floats a pixel
};

struct CpuFrames {
  uint32_t threads = 0;  // the Linux engine's thread count
  std::vector<CpuFrame> frames;
  std::vector<CpuOutput> outputs;
};

// False, with why, when the file cannot be written or read, or its contents
// are not such frames.
// Lumisk_RenderCpu's frame of the input at the scale, rows packed, its
// output to `output`: four floats a pixel, as the colour has.
ORBIQ::LUMISK_CPU_FRAME EngineFrameOf(const CpuFrame& input, int32_t scaleExponent, float* output);

bool WriteCpuFrames(const std::string& path, const CpuFrames& frames, std::string& error);
bool ReadCpuFrames(const std::string& path, CpuFrames& frames, std::string& error);

}  // namespace wine_check
