// libFuzzer target: each input decodes to an image, an output texture and a
// sequence of calls and descriptor changes (fuzz_case.h), which drive the
// library on the Vulkan layer. An input fails, by abort, when a call's result
// is not the one the entry point must give (effect_model.h), when the output
// holds a pixel that is neither untouched nor a finite resolved colour, or one
// written outside every image a frame was run for, when an object of the
// layer outlives the input, or when the validation layer reports anything.
#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "d3d11_vulkan.h"
#include "effect_model.h"
#include "fuzz_case.h"
#include "scene.h"

namespace {

using fuzz::Action;
using reliability::Rgba;
using reliability::Scene;

// Creating a device takes longer than most inputs run, so there is one per
// process. It is never destroyed: at exit it is still reachable, which the
// leak checker does not report.
struct Process {
  Scene scene;
  uint64_t liveObjects = 0;
  uint64_t validationMessages = 0;
};

Process& TheProcess() {
  static Process* process = [] {
    auto* p = new Process;
    p->liveObjects = d3d11vk::LiveObjectCount();
    p->validationMessages = d3d11vk::ValidationMessageCount();
    return p;
  }();
  return *process;
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void Fail(const char* format, ...) {
  std::va_list arguments;
  va_start(arguments, format);
  std::fprintf(stderr, "lumisk fuzzer: ");
  std::vfprintf(stderr, format, arguments);
  std::fprintf(stderr, "\n");
  va_end(arguments);
  std::abort();
}

// Which output pixels some frame of this input may have written: those of the
// images of its successful frames; a frame that fails writes nothing.
class WrittenArea {
 public:
  WrittenArea(uint32_t width, uint32_t height)
      : width_(width), written_(size_t{width} * height, false) {}
  void AddImage(uint32_t imageWidth, uint32_t imageHeight) {
    const uint32_t height = static_cast<uint32_t>(written_.size() / width_);
    for (uint32_t y = 0; y < std::min(imageHeight, height); ++y)
      for (uint32_t x = 0; x < std::min(imageWidth, width_); ++x)
        written_[size_t{y} * width_ + x] = true;
  }
  bool Contains(size_t pixel) const { return written_[pixel]; }

 private:
  uint32_t width_;
  std::vector<bool> written_;
};

void CheckOutput(const std::vector<Rgba>& output, const WrittenArea& area, size_t pixels) {
  if (output.size() != pixels) Fail("the output could not be read back");
  for (size_t i = 0; i < output.size(); ++i) {
    const Rgba& p = output[i];
    if (std::memcmp(p.data(), reliability::kSentinel.data(), sizeof(Rgba)) == 0) continue;
    if (!area.Contains(i)) Fail("pixel %zu was written outside every frame's image", i);
    const bool resolved = p[3] == 1.0f && std::isfinite(p[0]) && std::isfinite(p[1]) &&
                          std::isfinite(p[2]) && p[0] >= 0 && p[1] >= 0 && p[2] >= 0;
    if (!resolved) Fail("pixel %zu is %g %g %g %g", i, p[0], p[1], p[2], p[3]);
  }
}

void CheckVersion(uint32_t nulls) {
  uint32_t values[3] = {7, 7, 7};
  uint32_t* pointers[3];
  for (int i = 0; i < 3; ++i) pointers[i] = (nulls >> i) & 1 ? nullptr : &values[i];
  const auto result = ORBIQ::Lumisk_GetVersion(pointers[0], pointers[1], pointers[2]);
  const bool expected = nulls ? result == ORBIQ::LUMISK_RETURN_CODE_FAIL && values[0] == 7 &&
                                    values[1] == 7 && values[2] == 7
                              : result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS && values[0] == 1 &&
                                    values[1] == 0 && values[2] == 0;
  if (!expected) Fail("Lumisk_GetVersion with null mask %u gave %d", nulls, result);
}

// Nulls the pointer, or puts the scene's back.
void Toggle(ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_DESC& full, fuzz::NullTarget target) {
  switch (target) {
    case fuzz::NullTarget::kDevice: desc.device = desc.device ? nullptr : full.device; break;
    case fuzz::NullTarget::kContext:
      desc.deviceContext = desc.deviceContext ? nullptr : full.deviceContext;
      break;
    case fuzz::NullTarget::kColor:
      desc.colorView = desc.colorView ? nullptr : full.colorView;
      break;
    case fuzz::NullTarget::kCoc: desc.cocView = desc.cocView ? nullptr : full.cocView; break;
    case fuzz::NullTarget::kResult:
      desc.resultView = desc.resultView ? nullptr : full.resultView;
      break;
  }
}

// The frame actions follow the order of the footprints.
void Frame(Action action, const ORBIQ::LUMISK_DESC& desc, const fuzz::EffectModel& model,
           bool faultArmed, WrittenArea& area) {
  const auto footprint =
      static_cast<kit::Footprint>(static_cast<int>(action) - static_cast<int>(Action::kRender));
  const auto result = kit::Render(footprint, desc);
  if (!model.Frame(desc, result, faultArmed))
    Fail("%s gave %d", kit::EntryFor(footprint).frameCall, result);
  if (result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    area.AddImage(desc.sourceWidth, desc.sourceHeight);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Process& process = TheProcess();
  Scene& scene = process.scene;
  if (!scene.ok()) Fail("no Vulkan device");
  const fuzz::FuzzCase c = fuzz::DecodeFuzzCase(data, size);
  if (!scene.Load(c.image, c.outputWidth, c.outputHeight)) Fail("the textures were refused");

  ORBIQ::LUMISK_DESC full = scene.desc;
  full.maxRadius = c.maxRadius;
  full.scaleExponent = c.scaleExponent;
  ORBIQ::LUMISK_DESC desc = full;
  fuzz::EffectModel model;  // every input starts from an effect that holds nothing
  WrittenArea area(c.outputWidth, c.outputHeight);
  uint64_t failingAllocation = 0;

  for (const fuzz::Step& step : c.steps) {
    const bool faultArmed = d3d11vk::AllocationCount() < failingAllocation;
    switch (step.action) {
      case Action::kInitialize: {
        const auto result = ORBIQ::Lumisk_Initialize(desc);
        if (!model.Initialize(desc, result, faultArmed)) Fail("Lumisk_Initialize gave %d", result);
        break;
      }
      case Action::kResize: {
        const auto result = ORBIQ::Lumisk_Resize(desc);
        if (!model.Resize(desc, result, faultArmed))
          Fail("Lumisk_Resize of %u x %u, radius %u gave %d", desc.sourceWidth, desc.sourceHeight,
               desc.maxRadius, result);
        break;
      }
      case Action::kRender:
      case Action::kRenderBox:
      case Action::kRenderQuarterRes: Frame(step.action, desc, model, faultArmed, area); break;
      case Action::kRelease:
        if (ORBIQ::Lumisk_Release(desc) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
          Fail("Lumisk_Release failed");
        model.Release();
        break;
      case Action::kSetWidth: desc.sourceWidth = step.value; break;
      case Action::kSetHeight: desc.sourceHeight = step.value; break;
      case Action::kSetRadius: desc.maxRadius = step.value; break;
      case Action::kSetExponent: desc.scaleExponent = static_cast<int32_t>(step.value); break;
      case Action::kToggleNull:
        Toggle(desc, full, static_cast<fuzz::NullTarget>(step.value));
        break;
      case Action::kFailAllocation:
        failingAllocation = d3d11vk::AllocationCount() + step.value;
        d3d11vk::FailNthAllocation(step.value);
        break;
      case Action::kGetVersion: CheckVersion(step.value); break;
    }
  }
  d3d11vk::FailNthAllocation(0);

  CheckOutput(scene.ReadOutput(), area, size_t{c.outputWidth} * c.outputHeight);
  ORBIQ::Lumisk_Release(desc);
  scene.UnbindLeftovers();
  scene.Unload();
  const uint64_t live = d3d11vk::LiveObjectCount();
  if (live != process.liveObjects)
    Fail("%llu objects of the layer outlived the input",
         static_cast<unsigned long long>(live - process.liveObjects));
  if (d3d11vk::ValidationMessageCount() != process.validationMessages)
    Fail("the validation layer reported messages");
  return 0;
}
