// The CPU engine's entry points: argument checks, then the engine does the work.
#include <stdint.h>

#include <algorithm>
#include <exception>

#include "cpu_engine.h"
#include "lumisk.h"
#include "lumisk_cpu.h"
#include "options.h"

namespace ORBIQ {

// Holds the engine by value, so deleting the handle destroys the engine with it.
struct LUMISK_CPU_ENGINE {
  explicit LUMISK_CPU_ENGINE(int threads) : engine(threads) {}
  cpu::Engine engine;
};

namespace {

// The first version of LUMISK_CPU_FRAME ends after outputRowBytes.
constexpr uint32_t kFirstFrameSize = offsetof(LUMISK_CPU_FRAME, outputRowBytes) + sizeof(size_t);
// While this holds, the structSize check in CheckFrame covers every field. A struct grown past its
// first version no longer compiles here.
static_assert(sizeof(LUMISK_CPU_FRAME) == kFirstFrameSize);

// An image's rows in memory: `rows` of `usedBytes` each, `rowBytes` apart.
struct Rows {
  uintptr_t first;
  size_t rowBytes;
  size_t usedBytes;
  uint32_t rows;
};

// True when the last row ends within the address space, so that no row's
// address wraps.
bool EndsInMemory(const Rows& image) {
  const uintptr_t room = UINTPTR_MAX - image.first;
  if (image.usedBytes > room) return false;
  return image.rows <= 1 || image.rowBytes <= (room - image.usedBytes) / (image.rows - 1);
}

// True when a row of one shares a byte with a row of the other. The rows of
// each ascend without overlapping one another, so one walk through both in
// address order meets every pair that could.
bool Overlap(const Rows& a, const Rows& b) {
  uint32_t i = 0, j = 0;
  while (i < a.rows && j < b.rows) {
    const uintptr_t aBegin = a.first + uintptr_t{i} * a.rowBytes;
    const uintptr_t bBegin = b.first + uintptr_t{j} * b.rowBytes;
    if (aBegin + a.usedBytes <= bBegin)
      ++i;
    else if (bBegin + b.usedBytes <= aBegin)
      ++j;
    else
      return true;
  }
  return false;
}

// A row of `pixelBytes` a pixel that its stride holds, on float boundaries.
bool Fits(const void* first, size_t rowBytes, size_t pixelBytes, uint32_t width) {
  // An RGBA row of 100 pixels needs a stride of at least 1600 bytes; a longer one is accepted as
  // padding.
  return first && reinterpret_cast<uintptr_t>(first) % sizeof(float) == 0 &&
         rowBytes % sizeof(float) == 0 && rowBytes >= pixelBytes * width;
}

LUMISK_RETURN_CODE CheckFrame(const LUMISK_CPU_FRAME& frame) {
  if (frame.structSize < kFirstFrameSize) return LUMISK_RETURN_CODE_INVALID_BUFFER;
  if (frame.width > LUMISK_MAX_SOURCE_SIZE || frame.height > LUMISK_MAX_SOURCE_SIZE ||
      frame.maxRadius > LUMISK_MAX_RADIUS)
    return LUMISK_RETURN_CODE_INVALID_SIZE;
  if (frame.width == 0 || frame.height == 0) return LUMISK_RETURN_CODE_SUCCESS;
  constexpr size_t kRgba = 4 * sizeof(float), kOne = sizeof(float);
  if (!Fits(frame.color, frame.colorRowBytes, kRgba, frame.width) ||
      !Fits(frame.coc, frame.cocRowBytes, kOne, frame.width) ||
      !Fits(frame.output, frame.outputRowBytes, kRgba, frame.width))
    return LUMISK_RETURN_CODE_INVALID_BUFFER;
  const auto rows = [&](const void* first, size_t rowBytes, size_t pixelBytes) {
    return Rows{reinterpret_cast<uintptr_t>(first), rowBytes, pixelBytes * frame.width,
                frame.height};
  };
  const Rows output = rows(frame.output, frame.outputRowBytes, kRgba);
  const Rows color = rows(frame.color, frame.colorRowBytes, kRgba);
  const Rows coc = rows(frame.coc, frame.cocRowBytes, kOne);
  if (!EndsInMemory(output) || !EndsInMemory(color) || !EndsInMemory(coc) ||
      Overlap(output, color) || Overlap(output, coc))
    return LUMISK_RETURN_CODE_INVALID_BUFFER;
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace

LUMISK_RETURN_CODE Lumisk_CreateCpuEngine(uint32_t threads, LUMISK_CPU_ENGINE** engine) {
  if (!engine) return LUMISK_RETURN_CODE_FAIL;
  *engine = nullptr;
  if (threads > LUMISK_CPU_MAX_THREADS) return LUMISK_RETURN_CODE_FAIL;
  try {
    *engine = new LUMISK_CPU_ENGINE(
        threads ? static_cast<int>(threads)
                : std::min(cpu::HardwareThreads(), static_cast<int>(LUMISK_CPU_MAX_THREADS)));
  } catch (const std::exception&) {
    return LUMISK_RETURN_CODE_FAIL;
  }
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_RenderCpu(LUMISK_CPU_ENGINE* engine, const LUMISK_CPU_FRAME& frame,
                                    const LUMISK_OPTIONS& options) {
  FrameRequest request;
  const LUMISK_RETURN_CODE read = ReadOptions(options, request);
  // Options come first, so bad ones are reported even with a null engine or an empty frame.
  if (read != LUMISK_RETURN_CODE_SUCCESS) return read;
  if (!engine) return LUMISK_RETURN_CODE_INVALID_BUFFER;
  const LUMISK_RETURN_CODE checked = CheckFrame(frame);
  // An empty frame returns the success CheckFrame gave it, without reaching the engine.
  if (checked != LUMISK_RETURN_CODE_SUCCESS || frame.width == 0 || frame.height == 0)
    return checked;

  cpu::Frame cpuFrame;
  cpuFrame.image = {static_cast<int>(frame.width),
                    static_cast<int>(frame.height),
                    frame.color,
                    frame.colorRowBytes,
                    frame.coc,
                    frame.cocRowBytes};
  cpuFrame.output = frame.output;
  cpuFrame.outputRowBytes = frame.outputRowBytes;
  cpuFrame.maxRadius = static_cast<int>(frame.maxRadius);
  cpuFrame.scaleExponent = frame.scaleExponent;
  try {
    engine->engine.Render(cpuFrame, request);
  } catch (const std::exception&) {
    return LUMISK_RETURN_CODE_FAIL;
  }
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_ReleaseCpuEngine(LUMISK_CPU_ENGINE* engine) {
  // Deleting null does nothing, so releasing a null engine succeeds too.
  delete engine;
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
