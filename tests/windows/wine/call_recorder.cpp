/*
 * Gathers what the device hooks report between Begin and End and hands it over as a StepRecord.
 * Created objects stay in one list across calls, with firstInCall_ marking where the current
 * call's begin, while clears and dispatches start afresh each time. ReleaseAll empties the object
 * list and tells which objects still had other owners.
 */
#include "call_recorder.h"

#include <wrl/client.h>

#include <algorithm>

#include "debug_name.h"
#include "view_range.h"

namespace wine_check {

using Microsoft::WRL::ComPtr;

CallRecorder::CallRecorder(ID3D11DeviceContext* context, ID3D11UnorderedAccessView* output)
    : context_(context), output_(output) {}

CallRecorder::~CallRecorder() {
  static_cast<void>(ReleaseAll());
}

void CallRecorder::Begin() {
  recording_ = true;
  // Objects of earlier calls stay held; only the mark moves.
  firstInCall_ = objects_.size();
  cleared_.clear();
  dispatches_.clear();
}

StepRecord CallRecorder::End() {
  recording_ = false;
  StepRecord record;
  for (const CreatedObject& created : CreatedInCall())
    record.created.push_back(CreatedName(created.object));
  record.cleared = std::move(cleared_);
  record.dispatches = std::move(dispatches_);
  return record;
}

std::string CallRecorder::CreatedName(ID3D11DeviceChild* object) {
  const std::string named = ListedName(object);
  ComPtr<ID3D11UnorderedAccessView> view;
  // Anything but an unordered access view, and below a view of something other than a buffer,
  // keeps its plain name.
  if (FAILED(object->QueryInterface(IID_PPV_ARGS(&view)))) return named;
  ComPtr<ID3D11Resource> resource;
  view->GetResource(&resource);
  ComPtr<ID3D11Buffer> buffer;
  if (!resource || FAILED(resource.As(&buffer))) return named;
  D3D11_UNORDERED_ACCESS_VIEW_DESC viewDesc = {};
  view->GetDesc(&viewDesc);
  D3D11_BUFFER_DESC bufferDesc = {};
  buffer->GetDesc(&bufferDesc);
  return named + ViewRange(viewDesc, bufferDesc);
}

// The span points into objects_, so it is good only until the next object is recorded or
// ReleaseAll runs.
std::span<const CreatedObject> CallRecorder::CreatedInCall() const {
  return std::span<const CreatedObject>(objects_).subspan(firstInCall_);
}

std::vector<std::string> CallRecorder::ReleaseAll() {
  std::vector<std::string> held;
  while (!objects_.empty()) {
    ID3D11DeviceChild* object = objects_.back().object;
    objects_.pop_back();
    // Direct3D hands out one object for equal state descriptions, each
    // creation a reference: the recorder may hold an object more than once.
    const auto alsoHeld = static_cast<ULONG>(
        std::count_if(objects_.begin(), objects_.end(),
                      [object](const CreatedObject& created) { return created.object == object; }));
    // The name must be read before Release, which may destroy the object.
    const std::string name = ListedName(object);
    // Release returns the references left, the recorder's own among them. For an object held twice
    // and by no one else, the first pass gets 1 - 1 = 0 and the second 0, so neither reports it.
    const ULONG left = object->Release() - alsoHeld;
    if (left != 0)
      held.push_back(name + " (" + std::to_string(left) + " reference" + (left > 1 ? "s" : "") +
                     " left)");
  }
  // The list is empty now, and an old mark would start CreatedInCall's span beyond its end.
  firstInCall_ = 0;
  return held;
}

void CallRecorder::Created(const char* method, void* object) {
  if (!recording_) return;
  auto* child = static_cast<ID3D11DeviceChild*>(object);
  child->AddRef();
  objects_.push_back({child, method, {}});
}

void CallRecorder::KernelCode(void* shader, const void* code, size_t size) {
  // The code goes to the newest object only, so this must be called after Created for the same
  // shader, before another object is recorded.
  if (!recording_ || objects_.empty() || objects_.back().object != shader) return;
  const auto* bytes = static_cast<const uint8_t*>(code);
  objects_.back().code.assign(bytes, bytes + size);
}

std::string CallRecorder::ViewName(ID3D11UnorderedAccessView* view) const {
  if (!view) return kNoView;
  if (view == output_) return kOutputView;
  return ListedName(view);
}

void CallRecorder::Dispatched(uint32_t x, uint32_t y, uint32_t z) {
  if (!recording_) return;
  Dispatch dispatch;
  dispatch.groups = {x, y, z};
  ComPtr<ID3D11ComputeShader> kernel;
  context_->CSGetShader(&kernel, nullptr, nullptr);
  dispatch.kernel = kernel ? ListedName(kernel.Get()) : kNoView;
  ID3D11UnorderedAccessView* views[kUavSlots] = {};
  context_->CSGetUnorderedAccessViews(0, kUavSlots, views);
  for (int slot = 0; slot < kUavSlots; ++slot) {
    dispatch.uavs[slot] = ViewName(views[slot]);
    // The getter added a reference to each view it returned; kept, it would show up in ReleaseAll
    // as someone else's.
    if (views[slot]) views[slot]->Release();
  }
  dispatches_.push_back(dispatch);
}

void CallRecorder::DispatchedIndirect() {
  if (!recording_) return;
  Dispatch dispatch;
  // The group counts lie in a GPU buffer, so placeholders stand for them, the kernel and the
  // views.
  dispatch.kernel = "<DispatchIndirect>";
  dispatch.groups = {0, 0, 0};
  dispatch.uavs.fill(kNoView);
  dispatches_.push_back(dispatch);
}

void CallRecorder::Cleared(void* view) {
  if (recording_) cleared_.push_back(ViewName(static_cast<ID3D11UnorderedAccessView*>(view)));
}

}  // namespace wine_check
