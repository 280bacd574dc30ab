/*
 * Keeps one device and one library descriptor for the whole process, built on first access, and
 * times work on them. Use fits the descriptor to a scene and its options, resizing only when the
 * present buffers won't serve, and Submit then runs a recording callback and reads its device
 * time. Every Use returns the same descriptor, so a later call rewrites what an earlier pointer
 * sees: call Use again before going back to another scene.
 */
#include "harness.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "d3d11_vulkan.h"
#include "scale.h"
#include "scene.h"
#include "sizing.h"
#include "vulkan_scene.h"

namespace bench {
namespace {

// Released at exit in this order: the library's objects, then the device.
struct Harness {
  Harness() {
    const kit::Status status = kit::CreateVulkanDevice(vulkan);
    if (!status.ok()) Fail(status.step);
    desc.device = vulkan.device.Get();
    desc.deviceContext = vulkan.context.Get();
    desc.sourceWidth = 0;  // no size yet: the first Use resizes
    desc.sourceHeight = 0;
    desc.colorView = nullptr;
    desc.resultView = nullptr;
    desc.maxRadius = 0;
    desc.scaleExponent = 0;  // set by every Use
  }
  // The body runs before the members are destroyed, so the device still exists here.
  ~Harness() { ORBIQ::Lumisk_Release(desc); }

  kit::VulkanDevice vulkan;
  ORBIQ::LUMISK_DESC desc;
  bool initialized = false;
  std::optional<Sizing> sized;  // what the last resize created, if it succeeded
};

Harness& Get() {
  static Harness harness;
  return harness;
}

}  // namespace

void Fail(const char* what) {
  std::fprintf(stderr, "lumisk_bench: %s failed\n", what);
  std::exit(1);
}

void Check(HRESULT result, const char* what) {
  // Stricter than FAILED(): other success codes such as S_FALSE also end the program.
  if (result != S_OK) Fail(what);
}

ID3D11Device* Device() {
  return Get().vulkan.device.Get();
}
ID3D11DeviceContext* Context() {
  return Get().vulkan.context.Get();
}

const ORBIQ::LUMISK_DESC* Use(const Scene& scene, const ORBIQ::LUMISK_OPTIONS& options) {
  Harness& harness = Get();
  ORBIQ::LUMISK_DESC& desc = harness.desc;
  if (!harness.initialized) {
    if (ORBIQ::Lumisk_Initialize(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      Fail("Lumisk_Initialize");
    harness.initialized = true;
  }
  const std::optional<Sizing> wanted =
      SizingFor(scene.width(), scene.height(), scene.maxRadius(), options);
  if (!wanted) Fail("the options");
  // Buffers made for one set of options can serve another, which lets alternating frames avoid a
  // resize between them.
  if (!harness.sized || !Serves(*harness.sized, *wanted)) {
    desc.sourceWidth = scene.width();
    desc.sourceHeight = scene.height();
    desc.maxRadius = scene.maxRadius();
    // Forgotten before the attempt, so that after a refusal the next Use resizes again instead of
    // relying on the old sizing.
    harness.sized.reset();
    if (ORBIQ::Lumisk_ResizeWithOptions(desc, options) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      return nullptr;
    harness.sized = wanted;
  }
  // Done even without a resize, since the scale follows the options and the scene may have
  // changed.
  desc.scaleExponent = ScaleExponentFor(options, scene.maxRadius());
  scene.Describe(desc);
  return &desc;
}

Timing Submit(const std::function<void()>& record) {
  const auto start = std::chrono::steady_clock::now();
  record();
  Context()->Flush();
  Timing timing = {};
  if (!d3d11vk::LastSubmissionDeviceMilliseconds(Context(), &timing.deviceMs))
    Fail("reading the device timestamps");
  const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - start;
  timing.wallMs = wall.count();
  return timing;
}

}  // namespace bench
