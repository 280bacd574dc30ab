/*
 * Checks each object recorded in a step: its debug name first, then a rule that depends on what
 * the object is. Unordered access views go to BufferViewProblem and compute shaders to
 * KernelCodeProblem; objects of other kinds need only the name. Both helpers return an empty
 * string or a phrase that completes "... is".
 */
#include "object_rules.h"

#include <wrl/client.h>

#include "debug_name.h"
#include "dxbc_container.h"

namespace wine_check {
namespace {

using Microsoft::WRL::ComPtr;

// Whether the name is that of grid B's or C's view, near or far: in a
// polygon's resize those are views of its planes in grid A's buffer.
bool IsPlaneView(const std::string& name) {
  // Only the end of the name counts. The size test comes first because the subtraction would wrap
  // for a name shorter than the ending.
  for (const std::string ending : {"grid B view", "grid C view"})
    if (name.size() >= ending.size() &&
        name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
      return true;
  return false;
}

// Empty when the view is one the rule holds for, else what is wrong with it:
// a view of a structured buffer covers it, or for a plane's view one plane
// past the first of the buffer's.
std::string BufferViewProblem(ID3D11UnorderedAccessView* view, const std::string& name) {
  D3D11_UNORDERED_ACCESS_VIEW_DESC desc = {};
  view->GetDesc(&desc);
  // Texture views are exempt, and so, further down, are buffers that are not structured.
  if (desc.ViewDimension != D3D11_UAV_DIMENSION_BUFFER) return "";
  ComPtr<ID3D11Resource> resource;
  view->GetResource(&resource);
  ComPtr<ID3D11Buffer> buffer;
  if (!resource || FAILED(resource.As(&buffer))) return "a buffer view whose resource is no buffer";
  D3D11_BUFFER_DESC bufferDesc = {};
  buffer->GetDesc(&bufferDesc);
  if (!(bufferDesc.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED)) return "";
  // Also keeps the division by the stride in the message below from dividing by zero.
  if (bufferDesc.StructureByteStride == 0) return "a view of a structured buffer of stride 0";
  if (desc.Format != DXGI_FORMAT_UNKNOWN)
    return "a structured view of format " + std::to_string(static_cast<unsigned>(desc.Format));
  // Widened before multiplying, so the byte offset cannot overflow 32 bits.
  const uint64_t first = uint64_t{desc.Buffer.FirstElement} * bufferDesc.StructureByteStride;
  const uint64_t seen = uint64_t{desc.Buffer.NumElements} * bufferDesc.StructureByteStride;
  const bool whole = first == 0 && seen == bufferDesc.ByteWidth;
  // Take 300 elements of stride 16, 4800 bytes: a view of 100 from element 200 has first 3200 and
  // seen 1600, ends at 4800 and passes if its name fits. From element 50, first is 800, less than
  // seen, so it overlaps the first plane and fails.
  const bool plane =
      seen > 0 && first >= seen && first + seen <= bufferDesc.ByteWidth && IsPlaneView(name);
  if (!whole && !plane)
    return "a view of elements " + std::to_string(desc.Buffer.FirstElement) + " to " +
           std::to_string(desc.Buffer.FirstElement + desc.Buffer.NumElements) + " of " +
           std::to_string(bufferDesc.ByteWidth / bufferDesc.StructureByteStride);
  return "";
}

// The checksum is tested first and applies to all code; the name is compared only when a PRIV
// chunk is there to give one.
std::string KernelCodeProblem(const CreatedObject& kernel, const std::string& name) {
  const std::optional<dxbc::Checksum> stored = dxbc::StoredChecksum(kernel.code);
  if (!stored || *stored != dxbc::ContainerChecksum(kernel.code))
    return "code whose checksum does not match its " + std::to_string(kernel.code.size()) +
           " bytes";
  const std::optional<std::vector<uint8_t>> standsFor = dxbc::FindChunk(kernel.code, "PRIV");
  if (!standsFor) return "";
  const std::string given(standsFor->begin(), standsFor->end());
  // Cut at the first zero; without one, find gives npos and the whole chunk is the name.
  const std::string kernelName = given.substr(0, given.find('\0'));
  if (name != kNamePrefix + kernelName) return "the stand-in for " + kernelName;
  return "";
}

}  // namespace

void CheckCreatedObjects(const std::string& step, std::span<const CreatedObject> objects,
                         Failures& failures) {
  for (const CreatedObject& created : objects) {
    const std::optional<std::string> name = DebugName(created.object);
    const std::string label = step + ": the object of its " + created.method;
    if (!name) {
      failures.Add(label + " has no debug name");
      // Both rules below need the name, so an object without one is reported once and left.
      continue;
    }
    const std::string prefix = kNamePrefix;
    // The <= also refuses the bare prefix with no role after it.
    if (name->size() <= prefix.size() || name->compare(0, prefix.size(), prefix) != 0)
      failures.Add(label + " is named \"" + *name + "\", not \"" + prefix + "<role>\"");

    std::string problem;
    ComPtr<ID3D11UnorderedAccessView> view;
    if (SUCCEEDED(created.object->QueryInterface(IID_PPV_ARGS(&view))))
      problem = BufferViewProblem(view.Get(), *name);
    // No object is both a view and a shader, so this cannot overwrite a problem found above.
    ComPtr<ID3D11ComputeShader> kernel;
    if (SUCCEEDED(created.object->QueryInterface(IID_PPV_ARGS(&kernel))))
      problem = KernelCodeProblem(created, *name);
    if (!problem.empty()) failures.Add(label + " \"" + *name + "\" is " + problem);
  }
}

}  // namespace wine_check
