// Lumisk on the CPU: the blur of the frame calls for a host that holds float
// buffers and no GPU, such as a compositor or a render-farm tool. It takes the
// same LUMISK_OPTIONS and gives the same output: bit for bit in linear
// encoding, within 1e-6 relative in gamma encoding, whatever the thread count.
// It needs neither Direct3D nor Vulkan.
//
// Create an engine once, render any number of frames with it, release it.
// An engine keeps what depends only on the frame's size (its grids, its
// threads) from one frame to the next, and makes it anew when the size, the
// radius or the options ask for more. Calls on one engine must come from one
// thread at a time; separate engines are independent.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include "lumisk.h"

namespace ORBIQ {

struct LUMISK_CPU_ENGINE;

// One frame's images, rows top first, each row `rowBytes` apart (at least the
// row's own size, a multiple of 4). No row of the output may share a byte
// with a row of an input; what lies between rows is neither read nor written,
// so images may interleave their rows or share a canvas side by side.
struct LUMISK_CPU_FRAME {
  uint32_t structSize = sizeof(LUMISK_CPU_FRAME);
  uint32_t width = 0;  // of all three images, at most 16384
  uint32_t height = 0;
  uint32_t maxRadius = 0;        // largest blur radius in pixels, at most 64, as LUMISK_DESC's
  int32_t scaleExponent = 0;     // fixed-point scale 2^scaleExponent, as LUMISK_DESC's
  const float* color = nullptr;  // four floats a pixel: red, green, blue, and alpha, used with
                                 // LUMISK_ALPHA_ON
  size_t colorRowBytes = 0;
  const float* coc = nullptr;  // one float a pixel: the radius in pixels, signed (LUMISK_FIELDS)
  size_t cocRowBytes = 0;
  float* output = nullptr;  // four floats a pixel: the encoded blur, alpha 1 or blurred
  size_t outputRowBytes = 0;
};

// The most threads an engine runs on.
inline constexpr uint32_t LUMISK_CPU_MAX_THREADS = 1024;

// Creates an engine that runs on `threads` threads, at most
// LUMISK_CPU_MAX_THREADS, or for 0 on one a core up to that many. Returns FAIL
// and a null engine for more, before any thread starts, and when the system
// refuses a thread or memory.
LUMISK_API LUMISK_RETURN_CODE Lumisk_CreateCpuEngine(uint32_t threads, LUMISK_CPU_ENGINE** engine);

// Blurs the frame into frame.output with the options. Returns OPTIONS_TOO_SMALL
// or UNKNOWN_OPTION for options it cannot read, INVALID_SIZE for a side above
// 16384 or a radius above 64, INVALID_BUFFER for a null engine or image, a row
// shorter than its pixels or output rows that overlap an input's, FAIL when memory
// runs out; then the output is not written.
LUMISK_API LUMISK_RETURN_CODE Lumisk_RenderCpu(LUMISK_CPU_ENGINE* engine,
                                               const LUMISK_CPU_FRAME& frame,
                                               const LUMISK_OPTIONS& options);

// Stops the engine's threads and frees its memory; harmless for null.
LUMISK_API LUMISK_RETURN_CODE Lumisk_ReleaseCpuEngine(LUMISK_CPU_ENGINE* engine);

}  // namespace ORBIQ
