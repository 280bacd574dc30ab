// The device, the library's one state and the timing every benchmark shares.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <functional>

#include "lumisk.h"

namespace bench {

// The radius the benchmarks size the library for unless they say otherwise, as
// a renderer that allows the largest blur would.
constexpr uint32_t kMaxRadius = ORBIQ::LUMISK_MAX_RADIUS;

// A benchmark cannot go on without its device: prints what failed and exits.
[[noreturn]] void Fail(const char* what);
void Check(HRESULT result, const char* what);

ID3D11Device* Device();
ID3D11DeviceContext* Context();

class Scene;

// Points the library at the scene and returns the descriptor for its frames
// with these options, at the scale exponent of ScaleExponentFor: initialises
// the library on first use and resizes it (Lumisk_ResizeWithOptions) when the
// last resize does not serve the frame (sizing.h): another size, radius or
// precision, or a grid or the occlusion buffer it did not create. Null when
// the device refuses the accumulation buffers.
const ORBIQ::LUMISK_DESC* Use(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options);

struct Timing {
  double deviceMs;  // from the device's timestamps around the submission
  double wallMs;    // from before recording to the end of the wait
};

// Runs `record`, flushes and waits for the device: one complete submission.
Timing Submit(const std::function<void()>& record);

}  // namespace bench
