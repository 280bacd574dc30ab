/*
 * Builds the setting a Lumisk test runs in, then takes it apart and checks what is left. SetUp
 * resets the process-wide state, fills the descriptor and makes the caller's textures and views;
 * MakeReady goes on to the point where a frame can be rendered. Tests then read back what happened
 * through query methods that draw on the device's records or on the shared state. The object count
 * taken in SetUp divides the caller's objects from the library's. TearDown releases both groups
 * first, because its final checks expect nothing to be alive.
 */
#include "lumisk_fixture.h"

#include <gmock/gmock.h>

#include <initializer_list>
#include <iterator>
#include <utility>

#include "call_listing.h"
#include "kernel_blobs.h"
#include "recorded_objects.h"

namespace lumisk_test {
namespace {

ID3D11Texture2D* MakeTexture(RecordingDevice& device, DXGI_FORMAT format, UINT bindFlags) {
  D3D11_TEXTURE2D_DESC textureDesc = {};
  textureDesc.Width = 100;
  textureDesc.Height = 60;
  textureDesc.MipLevels = 1;
  textureDesc.ArraySize = 1;
  textureDesc.Format = format;
  textureDesc.SampleDesc.Count = 1;
  textureDesc.BindFlags = bindFlags;
  ID3D11Texture2D* texture = nullptr;
  // EXPECT rather than ASSERT, because ASSERT needs a function that returns void. After a failure
  // the pointer can be null, which TearDown skips.
  EXPECT_EQ(device.CreateTexture2D(&textureDesc, nullptr, &texture), S_OK);
  return texture;
}

void Name(RecordingDevice& device, const void* handle, std::string name) {
  // A handle the device does not find is skipped, so NameLibraryObjects can pass state fields
  // without testing them, such as grids the resize did not make.
  if (TrackedObject* object = device.Find(handle)) object->setName(std::move(name));
}

}  // namespace

void LumiskTest::SetUp() {
  // The state lives as long as the process and keeps its geometry through a
  // release; tests that share a process must not see each other's.
  state = ORBIQ::LumiskState{};
  desc.sourceWidth = 100;
  desc.sourceHeight = 60;
  desc.scaleExponent = 8;
  desc.maxRadius = 4;
  desc.device = &device;
  desc.deviceContext = device.context();
  MakeCallerViews();
  // Taken once the caller's views exist and before the library is called, since LibraryObjects
  // skips exactly this many entries.
  callerObjectCount_ = device.objects().size();
  device.ClearCalls();
}

void LumiskTest::MakeCallerViews() {
  colorTexture_ = MakeTexture(device, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  cocTexture_ = MakeTexture(device, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  resultTexture_ = MakeTexture(device, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS);

  D3D11_SHADER_RESOURCE_VIEW_DESC srvDesc = {};
  srvDesc.ViewDimension = D3D11_SRV_DIMENSION_TEXTURE2D;
  srvDesc.Texture2D.MipLevels = 1;
  srvDesc.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  EXPECT_EQ(device.CreateShaderResourceView(colorTexture_, &srvDesc, &desc.colorView), S_OK);
  srvDesc.Format = DXGI_FORMAT_R32_FLOAT;
  EXPECT_EQ(device.CreateShaderResourceView(cocTexture_, &srvDesc, &desc.cocView), S_OK);

  D3D11_UNORDERED_ACCESS_VIEW_DESC uavDesc = {};
  uavDesc.Format = DXGI_FORMAT_R32G32B32A32_FLOAT;
  uavDesc.ViewDimension = D3D11_UAV_DIMENSION_TEXTURE2D;
  EXPECT_EQ(device.CreateUnorderedAccessView(resultTexture_, &uavDesc, &desc.resultView), S_OK);

  Name(device, desc.colorView, "color");
  Name(device, desc.cocView, "coc");
  Name(device, desc.resultView, "result");
}

void LumiskTest::TearDown() {
  // This also runs after a test that has released already; the second release then finds nothing
  // to do.
  ORBIQ::Lumisk_Release(desc);
  for (IUnknown* object :
       std::initializer_list<IUnknown*>{desc.colorView, desc.cocView, desc.resultView,
                                        colorTexture_, cocTexture_, resultTexture_})
    if (object) object->Release();
  ExpectDeviceLeftClean();
}

// Naming comes after both calls because it looks up the objects they created. A failed ASSERT
// leaves this method only, not the test that called it.
void LumiskTest::MakeReady() {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  NameLibraryObjects();
  device.ClearCalls();
}

void LumiskTest::NameLibraryObjects() {
  for (const TrackedObject* object : device.objects()) {
    const auto* shader = dynamic_cast<const RecordedComputeShader*>(object);
    if (!shader) continue;
    // Kernels are recognised by bytecode, not by their place in the state, so a shader whose code
    // has no name keeps the label it had.
    if (const char* name = KernelName(shader->bytecode())) Name(device, shader->handle(), name);
  }
  Name(device, state.paramsBuffer, "paramsBuffer");
  Name(device, state.clampSampler, "clampSampler");
  for (int grid = 0; grid < ORBIQ::kGridCount; ++grid) {
    const std::string name = std::string("accumulation") + char('A' + grid);
    Name(device, state.grids[grid], name);
    Name(device, state.gridViews[grid], name + "View");
  }
  Name(device, state.occlusion, "occlusion");
  Name(device, state.occlusionView, "occlusionView");
}

std::vector<std::string> LumiskTest::CallLines() const {
  return Describe(device.calls(), device);
}

std::vector<std::vector<std::byte>> LumiskTest::Uploads() const {
  std::vector<std::vector<std::byte>> uploads;
  for (const CallRecord* unmap : device.CallsNamed("Unmap")) uploads.push_back(unmap->uploaded);
  return uploads;
}

std::vector<const void*> LumiskTest::Created() const {
  std::vector<const void*> created;
  for (const CallRecord* creation : device.Creations()) created.push_back(creation->created);
  return created;
}

std::vector<const void*> LumiskTest::HeldByState() const {
  std::vector<const void*> fields(std::begin(state.grids), std::end(state.grids));
  fields.insert(fields.end(), std::begin(state.gridViews), std::end(state.gridViews));
  fields.push_back(state.occlusion);
  fields.push_back(state.occlusionView);
  fields.push_back(state.paramsBuffer);
  fields.push_back(state.clampSampler);
  fields.insert(fields.end(), std::begin(state.kernels), std::end(state.kernels));
  std::vector<const void*> held;
  // After MakeReady 13 pointers remain: two grids, their two views, the constant buffer, the
  // sampler and seven kernels.
  for (const void* field : fields)
    if (field) held.push_back(field);
  return held;
}

std::vector<const TrackedObject*> LumiskTest::LibraryObjects() const {
  const std::vector<const TrackedObject*> all = device.objects();
  // Relies on the device listing objects in creation order and keeping released ones. The
  // parentheses matter: braces would deduce a vector holding the two iterators.
  return std::vector(all.begin() + callerObjectCount_, all.end());
}

void LumiskTest::ExpectReleasedOnce(const std::vector<const TrackedObject*>& objects) {
  for (const TrackedObject* object : objects) {
    // An object still held shows 0 here and one released twice shows 2; the label tells which it
    // was.
    EXPECT_EQ(object->releaseCalls(), 1) << object->label();
    EXPECT_EQ(object->addRefCalls(), 0) << object->label();
  }
}

void LumiskTest::ExpectDeviceLeftClean() const {
  ExpectReleasedOnce(device.objects());
  EXPECT_TRUE(device.LiveObjects().empty());
  EXPECT_EQ(device.refCount(), 1u);
  EXPECT_EQ(device.context()->refCount(), 1u);
  EXPECT_THAT(device.problems(), ::testing::IsEmpty());
}

}  // namespace lumisk_test
