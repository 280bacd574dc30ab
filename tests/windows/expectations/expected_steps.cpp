/*
 * Runs the scenario against a recording device and writes down, for each step, its result, the
 * objects it created and, for steps that render, the clears and dispatches of the frame's plan.
 * The caller's textures and views are made first and put in one descriptor that all steps share,
 * so each step works on the state left by those before it. Handles become text through one Namer,
 * which knows the caller's output view and asks the device about the rest. The first step that
 * fails ends the run.
 */
#include "expected_steps.h"

#include <initializer_list>

#include "frame.h"
#include "lumisk_state.h"
#include "options.h"
#include "recorded_objects.h"
#include "recording_device.h"
#include "scenario.h"
#include "texture_desc.h"
#include "view_range.h"

namespace wine_check {
namespace {

using namespace ORBIQ;
using lumisk_test::RecordingDevice;
using lumisk_test::TrackedObject;

// The caller's three views, as a renderer makes them.
struct CallerViews {
  ID3D11Texture2D* color = nullptr;
  ID3D11Texture2D* coc = nullptr;
  ID3D11Texture2D* output = nullptr;
  ID3D11ShaderResourceView* colorView = nullptr;
  ID3D11ShaderResourceView* cocView = nullptr;
  ID3D11UnorderedAccessView* outputView = nullptr;

  ~CallerViews() {
    // Views are released before the textures they look at. Null entries are skipped, so a set that
    // was only partly made is released correctly.
    for (ID3D11DeviceChild* object : std::initializer_list<ID3D11DeviceChild*>{
             outputView, cocView, colorView, output, coc, color})
      if (object) object->Release();
  }
};

ID3D11Texture2D* MakeTexture(RecordingDevice& device, DXGI_FORMAT format, UINT bindFlags) {
  const D3D11_TEXTURE2D_DESC desc = TextureDesc(kFrameWidth, kFrameHeight, format, bindFlags);
  ID3D11Texture2D* texture = nullptr;
  return device.CreateTexture2D(&desc, nullptr, &texture) == S_OK ? texture : nullptr;
}

ID3D11ShaderResourceView* MakeSource(RecordingDevice& device, ID3D11Texture2D* texture,
                                     DXGI_FORMAT format) {
  // Zeroed first, so MostDetailedMip is 0 and, with one level, the view covers the top mip alone.
  D3D11_SHADER_RESOURCE_VIEW_DESC desc = {};
  desc.Format = format;
  desc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  desc.Texture2D.MipLevels = 1;
  ID3D11ShaderResourceView* view = nullptr;
  return device.CreateShaderResourceView(texture, &desc, &view) == S_OK ? view : nullptr;
}

bool MakeCallerViews(RecordingDevice& device, CallerViews& views) {
  views.color = MakeTexture(device, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  views.coc = MakeTexture(device, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  views.output = MakeTexture(device, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS);
  // The textures are checked before any view is made on them. Whatever was made stays in `views`,
  // whose destructor releases it.
  if (!views.color || !views.coc || !views.output) return false;
  views.colorView = MakeSource(device, views.color, DXGI_FORMAT_R32G32B32A32_FLOAT);
  views.cocView = MakeSource(device, views.coc, DXGI_FORMAT_R32_FLOAT);
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
  desc.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  desc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
  return device.CreateUnorderedAccessView(views.output, &desc, &views.outputView) == S_OK &&
         views.colorView && views.cocView;
}

class Namer {
 public:
  Namer(const RecordingDevice& device, const void* output) : device_(device), output_(output) {}

  std::string operator()(const void* handle) const {
    // The output view was created on the same device, so it must be matched before the lookup,
    // which would otherwise give its debug name or kUnnamed.
    if (!handle) return kNoView;
    if (handle == output_) return kOutputView;
    const TrackedObject* object = device_.Find(handle);
    if (!object) return "<not of this device>";
    const std::string name = object->debugName();
    return name.empty() ? kUnnamed : name;
  }

  // The name of an object a step created, a structured buffer's view with
  // the elements it covers.
  std::string Created(const void* handle) const {
    const std::string named = (*this)(handle);
    // FindAs gives null for a handle of another kind. Only an unordered access view over a buffer
    // gets a range after its name; one over a texture keeps the plain name.
    const auto* view = device_.FindAs<const lumisk_test::RecordedUnorderedAccessView>(handle);
    if (!view) return named;
    const auto* buffer = device_.FindAs<const lumisk_test::RecordedBuffer>(view->resource());
    return buffer ? named + ViewRange(view->desc(), buffer->desc()) : named;
  }

 private:
  const RecordingDevice& device_;
  const void* output_;
};

// What the frame's plan clears and dispatches, named.
bool PlanOf(const Step& step, const LUMISK_DESC& desc, const Namer& name, StepRecord& record) {
  FrameRequest request;
  // The plain frame calls take no options themselves, but Scenario fills them in for their steps,
  // so this one path plans every kind of frame. desc.state must point to a state by now.
  if (ReadOptions(step.options, request) != LUMISK_RETURN_CODE_SUCCESS) return false;
  const LumiskState& state = *desc.state;
  const FramePlan plan = PlanFrame(state, desc, request);
  for (int i = 0; i < plan.clearCount; ++i) record.cleared.push_back(name(plan.cleared[i]));
  for (const FrameStep& planned : plan.Steps()) {
    Dispatch dispatch;
    dispatch.kernel = name(state.kernels[planned.kernel]);
    dispatch.groups = {planned.groups.x, planned.groups.y, planned.groups.z};
    // One index walks both slot arrays, so unequal counts must stop the build: slots could go
    // unrecorded or be read past the end.
    static_assert(kMaxUavSlots == kUavSlots);
    // A null slot is recorded as kNoView rather than left out, so each view keeps its slot number.
    for (int slot = 0; slot < kUavSlots; ++slot) dispatch.uavs[slot] = name(planned.uavs[slot]);
    record.dispatches.push_back(dispatch);
  }
  return true;
}

}  // namespace

bool ExpectedSteps(std::vector<StepRecord>& records, std::string& error) {
  RecordingDevice device;
  // Declared after the device, so it is destroyed first and releases its views while the device
  // still exists.
  CallerViews views;
  if (!MakeCallerViews(device, views)) {
    error = "the recording device refused the caller's views";
    return false;
  }
  LUMISK_DESC desc;
  desc.sourceWidth = kFrameWidth;
  desc.sourceHeight = kFrameHeight;
  desc.scaleExponent = kFrameScaleExponent;
  desc.maxRadius = kFrameMaxRadius;
  desc.device = &device;
  desc.deviceContext = device.context();
  desc.colorView = views.colorView;
  desc.cocView = views.cocView;
  desc.resultView = views.outputView;
  const Namer name(device, views.outputView);

  // A step that goes wrong ends the scenario; the library lets go of the
  // device's objects before the device goes.
  const auto stop = [&desc, &error](std::string why) {
    error = std::move(why);
    static_cast<void>(Lumisk_Release(desc));
    return false;
  };
  records.clear();
  for (const Step& step : Scenario(AskFootprintNames().footprints)) {
    // What the step creates is found by position, which relies on the device's list keeping
    // earlier entries in place: with 12 objects before and 15 after, entries 12 to 14 are named.
    const size_t before = device.objects().size();
    StepRecord record;
    record.step = Describe(step);
    record.result = Run(step, desc);
    if (record.result != LUMISK_RETURN_CODE_SUCCESS)
      return stop(record.step + " returned " + std::to_string(record.result));
    const std::vector<const TrackedObject*> objects = device.objects();
    for (size_t i = before; i < objects.size(); ++i)
      record.created.push_back(name.Created(objects[i]->handle()));
    // Planned after the call has run, so kernels and views are looked up in the state the call
    // left.
    if (RendersFrame(step.call) && !PlanOf(step, desc, name, record))
      return stop(record.step + ": its options do not read");
    records.push_back(std::move(record));
  }
  // The scenario's last step is Lumisk_Release, so this failure returns directly and needs no
  // `stop`.
  if (!device.problems().empty()) {
    error = "the recording device saw misuse: " + device.problems().front();
    return false;
  }
  return true;
}

}  // namespace wine_check
