// libFuzzer target: each input decodes to an image, an output texture and a
// sequence of calls and descriptor changes (fuzz_case.h), which drive the
// library on the Vulkan layer. An input fails, by abort, when a call's result
// is not the one the entry point must give (effect_model.h), when an output
// pixel is not what the successful frames leave there (written_pixels.h),
// when a frame in one field that asks for occlusion writes other bits than the
// same frame without it, when an object of the layer outlives the input, or
// when the validation layer reports anything.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "caller_options.h"
#include "d3d11_vulkan.h"
#include "effect_model.h"
#include "footprints.h"
#include "fuzz_case.h"
#include "request_model.h"
#include "scene.h"
#include "written_pixels.h"

namespace {

using fuzz::Action;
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
void Frame(Action action, const ORBIQ::LUMISK_DESC& desc, fuzz::EffectModel& model, bool faultArmed,
           fuzz::WrittenPixels& written) {
  const auto footprint =
      static_cast<kit::Footprint>(static_cast<int>(action) - static_cast<int>(Action::kRender));
  const auto result = kit::Render(footprint, desc);
  if (!model.Frame(desc, fuzz::PlainRequest(footprint), result, faultArmed))
    Fail("%s gave %d", kit::EntryFor(footprint).frameCall, result);
  if (result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    written.AddFrame(desc, ORBIQ::LUMISK_ENCODING_GAMMA, ORBIQ::LUMISK_ALPHA_OFF);
}

std::string Describe(const ORBIQ::LUMISK_OPTIONS& options) {
  char text[192];
  std::snprintf(text, sizeof text,
                "options of %u bytes, precision %u, footprint %u, encoding %u, fields %u, "
                "occlusion %u, alpha %u",
                options.structSize, options.precision, options.footprint, options.encoding,
                options.fields, options.occlusion, options.alpha);
  return text;
}

void ResizeWithOptions(const ORBIQ::LUMISK_OPTIONS& options, const ORBIQ::LUMISK_DESC& desc,
                       fuzz::EffectModel& model, bool faultArmed) {
  const auto result = ORBIQ::Lumisk_ResizeWithOptions(desc, fuzz::CallerOptions(options).get());
  if (!model.ResizeWithOptions(desc, options, result, faultArmed))
    Fail("Lumisk_ResizeWithOptions of %u x %u, radius %u, %s gave %d", desc.sourceWidth,
         desc.sourceHeight, desc.maxRadius, Describe(options).c_str(), result);
}

ORBIQ::LUMISK_RETURN_CODE FrameWithOptions(const ORBIQ::LUMISK_OPTIONS& options,
                                           const ORBIQ::LUMISK_DESC& desc, fuzz::EffectModel& model,
                                           bool faultArmed, fuzz::WrittenPixels& written) {
  const auto result = ORBIQ::Lumisk_RenderWithOptions(desc, fuzz::CallerOptions(options).get());
  if (!model.FrameWithOptions(desc, options, result, faultArmed))
    Fail("Lumisk_RenderWithOptions of %u x %u, radius %u, %s gave %d", desc.sourceWidth,
         desc.sourceHeight, desc.maxRadius, Describe(options).c_str(), result);
  // Options the frame could read hold a known encoding and alpha.
  fuzz::Request request;
  if (result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
      fuzz::ReadRequest(options, request) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    written.AddFrame(desc, request.encoding, request.alpha);
  return result;
}

bool AsksForOcclusionInOneField(const ORBIQ::LUMISK_OPTIONS& options) {
  fuzz::Request request;
  return fuzz::ReadRequest(options, request) == ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
         request.occlusion == ORBIQ::LUMISK_OCCLUSION_ON && !fuzz::Occluded(request);
}

// One field has no depth edges to occlude at: a frame that asked for occlusion
// there wrote what the same frame without it writes, to the bit. Called after
// frames outside a fault only, where the second frame has no cause to fail.
void CheckOcclusionIgnored(const ORBIQ::LUMISK_OPTIONS& options, const ORBIQ::LUMISK_DESC& desc,
                           fuzz::EffectModel& model, fuzz::WrittenPixels& written, Scene& scene) {
  const std::vector<reliability::Rgba> occluded = scene.ReadOutput();
  ORBIQ::LUMISK_OPTIONS withoutOcclusion = options;
  withoutOcclusion.occlusion = ORBIQ::LUMISK_OCCLUSION_OFF;
  const auto result = FrameWithOptions(withoutOcclusion, desc, model, false, written);
  if (result != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    Fail("a frame in one field gave %d without occlusion after succeeding with it, %s", result,
         Describe(options).c_str());
  const std::vector<reliability::Rgba> plain = scene.ReadOutput();
  if (occluded.empty() || occluded.size() != plain.size())
    Fail("the output could not be read back");
  if (std::memcmp(occluded.data(), plain.data(), occluded.size() * sizeof occluded[0]) != 0)
    Fail("a frame in one field wrote other bits with occlusion than without it, %s",
         Describe(options).c_str());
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
  fuzz::WrittenPixels written(c.outputWidth, c.outputHeight);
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
        if (!model.Resize(desc, fuzz::PlainRequest(ORBIQ::LUMISK_FOOTPRINT_TENT), result,
                          faultArmed))
          Fail("Lumisk_Resize of %u x %u, radius %u gave %d", desc.sourceWidth, desc.sourceHeight,
               desc.maxRadius, result);
        break;
      }
      case Action::kRender:
      case Action::kRenderBox:
      case Action::kRenderQuarterRes: Frame(step.action, desc, model, faultArmed, written); break;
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
      case Action::kResizeWithOptions:
        ResizeWithOptions(step.options, desc, model, faultArmed);
        break;
      case Action::kRenderWithOptions:
        if (FrameWithOptions(step.options, desc, model, faultArmed, written) ==
                ORBIQ::LUMISK_RETURN_CODE_SUCCESS &&
            !faultArmed && AsksForOcclusionInOneField(step.options))
          CheckOcclusionIgnored(step.options, desc, model, written, scene);
        break;
    }
  }
  d3d11vk::FailNthAllocation(0);

  const std::string outputFault = written.FirstFault(scene.ReadOutput());
  if (!outputFault.empty()) Fail("%s", outputFault.c_str());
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
