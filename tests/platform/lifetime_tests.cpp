// Reference counting as COM does it: AddRef and Release return the new count,
// an object dies when the count reaches zero, views keep their resource alive,
// GetDevice and GetResource add a reference, and nothing outlives its last
// reference.
#include "d3d11_vulkan.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "object_kinds.h"
#include "pattern.h"

namespace {

// The count an object has now, read without changing it.
ULONG CountOf(IUnknown* object) {
  // The caller must hold a reference. Adding one first means the Release that reports the count
  // can't destroy the object: with 2 held, AddRef makes it 3 and Release returns 2.
  object->AddRef();
  return object->Release();
}

// A fixture type of its own, so the instantiation below applies to these tests and not to other
// suites built on the same base.
class EveryKind : public EachObjectKind {};

TEST_P(EveryKind, AddRefAndReleaseReturnTheNewCountAndTheLastReleaseDestroys) {
  // Taken after SetUp, so the view sources are already counted and the differences below come from
  // the created object alone.
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  Attempt created = Create();
  ASSERT_EQ(created.result, S_OK);
  ASSERT_TRUE(created.object);
  // One more for view kinds too, since the resource under the view was made in SetUp.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 1);

  // Detach hands over the wrapper's reference without releasing it. The test now owns the count of
  // 1, and the wrapper won't release a dead object at scope end.
  ID3D11DeviceChild* object = created.object.Detach();
  EXPECT_EQ(object->AddRef(), 2u);
  EXPECT_EQ(object->AddRef(), 3u);
  EXPECT_EQ(object->Release(), 2u);
  EXPECT_EQ(object->Release(), 1u);
  // The two AddRefs are balanced by two Releases, so the creation reference is left and the object
  // must still be alive.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 1);
  EXPECT_EQ(object->Release(), 0u);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

TEST_P(EveryKind, GetDeviceReturnsTheDeviceWithAReference) {
  Attempt created = Create();
  ASSERT_EQ(created.result, S_OK);
  ASSERT_TRUE(created.object);
  // Read after creation, so a reference the new object itself holds on the device is already in
  // the baseline.
  const ULONG deviceCount = CountOf(device());

  ID3D11Device* owner = nullptr;
  created.object->GetDevice(&owner);
  ASSERT_EQ(owner, device());
  EXPECT_EQ(CountOf(device()), deviceCount + 1);
  EXPECT_EQ(owner->Release(), deviceCount);
}

// A kind added to AllObjectKinds gets a case of both tests, named after it, such as
// Kinds/EveryKind.GetDeviceReturnsTheDeviceWithAReference/Sampler.
INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind, ::testing::ValuesIn(AllObjectKinds()),
                         [](const auto& caseInfo) { return ObjectKindName(caseInfo.param); });

class Lifetime : public LayerTest {};

TEST_F(Lifetime, EachObjectIsCountedWhileAliveAndNoneOutlivesItsReferences) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  ViewSources sources;
  ASSERT_EQ(CreateViewSources(device(), sources), S_OK);
  // The texture and the buffer.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2);

  std::vector<OwnedRef<ID3D11DeviceChild>> objects;
  for (ObjectKind kind : AllObjectKinds()) {
    Attempt created = CreateObject(device(), kind, sources);
    EXPECT_EQ(created.result, S_OK) << ObjectKindName(kind);
    objects.push_back(std::move(created.object));
    // Every creation must add exactly one live object, whatever it refers to. With twelve kinds
    // the count climbs from liveBefore + 3 to liveBefore + 14.
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2 + objects.size()) << ObjectKindName(kind);
  }
  // Resources first: the views made of them keep them alive until the end.
  sources = {};
  // The two view kinds on the texture and the two on the buffer now hold the only references to
  // them, so dropping the wrappers must not change the count.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2 + objects.size());
  objects.clear();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

TEST_F(Lifetime, SecondDeviceAndContextHoldOneReferenceEachAndDieWithThem) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  // These locals hide the fixture's device() and context() for the rest of the test.
  ID3D11Device* device = nullptr;
  ID3D11DeviceContext* context = nullptr;
  ASSERT_EQ(CreateVulkanD3D11Device(&device, &context), S_OK);
  ASSERT_TRUE(device && context);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2);

  // A result of 2 shows that the count started at 1: whatever the context needs from its device is
  // not visible as a reference here. The same holds for the context below.
  EXPECT_EQ(device->AddRef(), 2u);
  EXPECT_EQ(device->Release(), 1u);
  EXPECT_EQ(context->AddRef(), 2u);
  EXPECT_EQ(context->Release(), 1u);
  ID3D11DeviceContext* immediate = nullptr;
  device->GetImmediateContext(&immediate);
  EXPECT_EQ(immediate, context);
  // The creation reference plus the one GetImmediateContext added.
  EXPECT_EQ(CountOf(context), 2u);
  EXPECT_EQ(immediate->Release(), 1u);
  ID3D11Device* owner = nullptr;
  context->GetDevice(&owner);
  EXPECT_EQ(owner, device);
  EXPECT_EQ(CountOf(device), 2u);
  EXPECT_EQ(owner->Release(), 1u);

  EXPECT_EQ(context->Release(), 0u);
  EXPECT_EQ(device->Release(), 0u);
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

TEST_F(Lifetime, TextureViewKeepsItsTextureAliveAndUsable) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  auto texture = Texture(8, 8, DXGI_FORMAT_R32G32B32A32_FLOAT, D3D11_BIND_UNORDERED_ACCESS);
  auto view = TextureUav(texture.Get());
  auto fill = ConstantBuffer(16);
  auto shader = Shader(FillTextureCS);
  // The helpers above return bare objects, so a failed creation shows only as a recorded test
  // failure. Stopping here keeps null pointers out of the calls below.
  ASSERT_FALSE(HasFailure());
  const Float4 fillValue = {3.0f, 0, 0, 0};
  Upload(fill.Get(), &fillValue, sizeof fillValue);

  texture.Reset();  // the view's reference is now the only one
  // Four objects: texture, view, constant buffer and shader.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 4) << "the texture died with a view on it";
  ID3D11Buffer* const buffers[] = {fill.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  RunWithUav(shader.Get(), view.Get(), 1);

  ID3D11Resource* resource = nullptr;
  view->GetResource(&resource);
  ASSERT_NE(resource, nullptr);
  // Takes over the reference GetResource added. A second AddRef here would leave the texture alive
  // at the final count.
  OwnedRef<ID3D11Texture2D> again(static_cast<ID3D11Texture2D*>(resource));
  D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  again->GetType(&dimension);
  // Confirms that the cast to ID3D11Texture2D was right before the texture is read; GetType
  // belongs to the base interface, so it can be asked first.
  ASSERT_EQ(dimension, D3D11_RESOURCE_DIMENSION_TEXTURE2D);
  const auto bytes = ReadTextureBytes(again.Get());
  // 8 x 8 texels with no padding between rows, which is what lets the loop index them as i = y * 8
  // + x.
  ASSERT_EQ(bytes.size(), 64 * sizeof(Float4));
  for (UINT i = 0; i < 64; ++i) {
    Float4 texel;
    std::memcpy(&texel, &bytes[i * sizeof(Float4)], sizeof texel);
    // The 3 comes from the constant buffer, so the kernel must have run with it bound. Texel 10 is
    // x = 2, y = 1 and must hold (5, 1, 1, 2).
    EXPECT_EQ(texel, (Float4{float(i % 8) + 3.0f, float(i / 8), 1.0f, 2.0f})) << "texel " << i;
  }

  again.Reset();
  view.Reset();
  fill.Reset();
  shader.Reset();
  // The context still holds the constant buffer and the shader it has bound.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2);
  // Drops the context's references to the buffer and the shader, their last ones, so both die
  // here.
  UnbindAll();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

TEST_F(Lifetime, BufferViewsKeepTheirBufferAliveAndUsable) {
  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  auto buffer = StructuredBuffer(64);
  auto uav = BufferUav(buffer.Get(), 0, 64);
  auto srv = BufferSrv(buffer.Get(), 0, 64);
  auto seed = ConstantBuffer(16);
  auto shader = Shader(PatternCS);
  ASSERT_FALSE(HasFailure());
  const Int4 seedValue = {99, 0, 0, 0};
  Upload(seed.Get(), &seedValue, sizeof seedValue);

  buffer.Reset();
  // Five objects: the buffer, its two views, the constant buffer and the shader.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 5) << "the buffer died with views on it";
  ID3D11Buffer* const buffers[] = {seed.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  // The count after uav.Reset() relies on this helper leaving the view unbound; a context still
  // holding it would keep the count at liveBefore + 5.
  RunWithUav(shader.Get(), uav.Get(), 1);
  uav.Reset();  // the shader-resource view still holds the buffer
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 4);

  ID3D11Resource* resource = nullptr;
  srv->GetResource(&resource);
  ASSERT_NE(resource, nullptr);
  OwnedRef<ID3D11Buffer> again(static_cast<ID3D11Buffer*>(resource));
  D3D11_RESOURCE_DIMENSION dimension = D3D11_RESOURCE_DIMENSION_UNKNOWN;
  again->GetType(&dimension);
  ASSERT_EQ(dimension, D3D11_RESOURCE_DIMENSION_BUFFER);
  const auto elements = ReadBuffer<Int4>(again.Get());
  ASSERT_EQ(elements.size(), 64u);
  // Element 2 must be (2, 15937, -3, 99), as 2 * 7919 + 99 = 15937 and ~2 = -3. The data was
  // written through one view and is read back after that view has died.
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(elements[i], PatternElement(i, 99)) << "element " << i;

  again.Reset();
  srv.Reset();
  seed.Reset();
  shader.Reset();
  // The context still holds the constant buffer and the shader it has bound.
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore + 2);
  UnbindAll();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
}

TEST_F(Lifetime, GetResourceAndGetImmediateContextAddAReference) {
  auto texture = Texture(4, 4, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE);
  auto view = TextureSrv(texture.Get());
  ASSERT_FALSE(HasFailure());

  // Taken with the view already made, so the view's own hold on the texture is in the baseline.
  const ULONG textureCount = CountOf(texture.Get());
  ID3D11Resource* resource = nullptr;
  view->GetResource(&resource);
  EXPECT_EQ(resource, static_cast<ID3D11Resource*>(texture.Get()));
  EXPECT_EQ(CountOf(texture.Get()), textureCount + 1);
  // The checks above don't end the test, so the pointer may be null here. The added reference has
  // to be given back or the texture would outlive the test.
  if (resource) resource->Release();

  const ULONG contextCount = CountOf(context());
  ID3D11DeviceContext* immediate = nullptr;
  device()->GetImmediateContext(&immediate);
  EXPECT_EQ(immediate, context());
  EXPECT_EQ(CountOf(context()), contextCount + 1);
  if (immediate) immediate->Release();
}

}  // namespace
