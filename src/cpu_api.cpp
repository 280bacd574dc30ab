// The CPU engine's entry points: argument checks, then the engine does the work.
#include <stdint.h>

#include <exception>

#include "cpu_engine.h"
#include "lumisk_cpu.h"
#include "options.h"
#include "size_limits.h"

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

// The bytes an image of `rows` rows, rowBytes apart, takes from its first.
struct Span {
  uintptr_t begin;
  // One past the last byte used.
  uintptr_t end;
};

// The last row counts its used bytes, not its whole stride: 3 rows 64 bytes apart with 48 used
// span 2 * 64 + 48 = 176 bytes. The unsigned rows - 1 needs at least one row, which CheckFrame
// ensures by returning early for empty frames.
Span SpanOf(const void* first, size_t rowBytes, size_t usedBytes, uint32_t rows) {
  const auto begin = reinterpret_cast<uintptr_t>(first);
  return {begin, begin + rowBytes * (rows - 1) + usedBytes};
}

// Spans that only touch do not overlap. Row padding inside a span counts as part of it, so an
// output laid in an input's padding does.
bool Overlap(const Span& a, const Span& b) {
  return a.begin < b.end && b.begin < a.end;
}

// A row of `pixelBytes` a pixel that its stride holds, on float boundaries.
bool Fits(const void* first, size_t rowBytes, size_t pixelBytes, uint32_t width) {
  // An RGBA row of 100 pixels needs a stride of at least 1600 bytes; a longer one is accepted as
  // padding.
  return first && reinterpret_cast<uintptr_t>(first) % sizeof(float) == 0 &&
         rowBytes % sizeof(float) == 0 && rowBytes >= pixelBytes * width;
}

LUMISK_RETURN_CODE CheckFrame(const LUMISK_CPU_FRAME& frame) {
  // Comes before any other field is read, since a smaller struct may not contain them.
  if (frame.structSize < kFirstFrameSize) return LUMISK_RETURN_CODE_INVALID_BUFFER;
  // Checked ahead of the empty case, so a frame of width 0 with too large a height or radius is
  // still refused.
  if (frame.width > kMaxSourceSize || frame.height > kMaxSourceSize || frame.maxRadius > kMaxRadius)
    return LUMISK_RETURN_CODE_INVALID_SIZE;
  // An empty frame succeeds before its pointers are looked at, so they may be null.
  if (frame.width == 0 || frame.height == 0) return LUMISK_RETURN_CODE_SUCCESS;
  constexpr size_t kRgba = 4 * sizeof(float), kOne = sizeof(float);
  if (!Fits(frame.color, frame.colorRowBytes, kRgba, frame.width) ||
      !Fits(frame.coc, frame.cocRowBytes, kOne, frame.width) ||
      !Fits(frame.output, frame.outputRowBytes, kRgba, frame.width))
    return LUMISK_RETURN_CODE_INVALID_BUFFER;
  // The output is compared with each input, but the inputs are not compared with each other.
  const Span output = SpanOf(frame.output, frame.outputRowBytes, kRgba * frame.width, frame.height);
  if (Overlap(output,
              SpanOf(frame.color, frame.colorRowBytes, kRgba * frame.width, frame.height)) ||
      Overlap(output, SpanOf(frame.coc, frame.cocRowBytes, kOne * frame.width, frame.height)))
    return LUMISK_RETURN_CODE_INVALID_BUFFER;
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace

LUMISK_RETURN_CODE Lumisk_CreateCpuEngine(uint32_t threads, LUMISK_CPU_ENGINE** engine) {
  if (!engine) return LUMISK_RETURN_CODE_FAIL;
  *engine = nullptr;
  // An exception from the allocation or the constructor becomes a return code here, and *engine
  // stays null. A thread count of 0 takes the number from HardwareThreads.
  try {
    *engine = new LUMISK_CPU_ENGINE(threads ? static_cast<int>(threads) : cpu::HardwareThreads());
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
