// A debug name (SetPrivateData with WKPDID_D3DDebugObjectName) reaches every
// Vulkan object behind the D3D11 object through vkSetDebugUtilsObjectNameEXT,
// including the objects made after the name was set. Vulkan has no call that
// returns a name, so the tests read what the naming calls accepted; under the
// validation layer, which these tests run with, a call with a handle that is
// not of its type would also fail the test by its message.
#include <gmock/gmock.h>

#include <cstdlib>
#include <optional>
#include <ostream>
#include <set>
#include <string>

#include "d3d11_vulkan.h"
#include "descs.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "object_kinds.h"

namespace d3d11vk {

// For gmock's messages.
void PrintTo(const VulkanObjectName& object, std::ostream* out) {
  *out << object.kind << " \"" << object.name << "\"";
}

}  // namespace d3d11vk

namespace {

using ::testing::IsEmpty;
using ::testing::SizeIs;

HRESULT SetName(ID3D11DeviceChild* object, const std::string& name) {
  return object->SetPrivateData(WKPDID_D3DDebugObjectName, static_cast<UINT>(name.size()),
                                name.data());
}

std::set<std::string> KindsOf(const std::vector<d3d11vk::VulkanObjectName>& objects) {
  std::set<std::string> kinds;
  for (const auto& object : objects) kinds.insert(object.kind);
  return kinds;
}

// The Vulkan objects the layer makes for each kind of D3D11 object: buffers
// and images own their memory, a texture's view is an image view, and a
// buffer's view is only a range of the buffer.
std::set<std::string> ExpectedKinds(ObjectKind kind) {
  switch (kind) {
    case ObjectKind::kStructuredBuffer:
    case ObjectKind::kConstantBuffer:
    case ObjectKind::kStagingBuffer:
    case ObjectKind::kStagingTexture: return {"buffer", "device memory"};
    case ObjectKind::kTexture:
    case ObjectKind::kTextureWithData: return {"image", "device memory"};
    case ObjectKind::kTextureSrv:
    case ObjectKind::kTextureUav: return {"image view"};
    case ObjectKind::kBufferSrv:
    case ObjectKind::kBufferUav: return {};
    case ObjectKind::kSampler: return {"sampler"};
    case ObjectKind::kShader: return {"pipeline"};
  }
  return {"unknown kind"};
}

void ExpectEveryName(const std::vector<d3d11vk::VulkanObjectName>& objects,
                     const std::string& name) {
  for (const auto& object : objects) EXPECT_EQ(object.name, name) << object.kind;
}

class DebugNames : public EachObjectKind {};

TEST_P(DebugNames, ReachEveryVulkanObjectBehindTheObject) {
  const Attempt created = Create();
  ASSERT_EQ(created.result, S_OK);
  ID3D11DeviceChild* object = created.object.Get();
  const auto unnamed = d3d11vk::VulkanObjectNames(object);
  EXPECT_EQ(KindsOf(unnamed), ExpectedKinds(GetParam()));
  ExpectEveryName(unnamed, "");

  const std::string name = std::string("test ") + ObjectKindName(GetParam());
  ASSERT_EQ(SetName(object, name), S_OK);
  const auto named = d3d11vk::VulkanObjectNames(object);
  EXPECT_EQ(KindsOf(named), ExpectedKinds(GetParam()));
  ExpectEveryName(named, name);
}

TEST_P(DebugNames, ARenameReplacesTheNameAndARemovalTakesItAway) {
  const Attempt created = Create();
  ASSERT_EQ(created.result, S_OK);
  ID3D11DeviceChild* object = created.object.Get();
  ASSERT_EQ(SetName(object, "first"), S_OK);
  ASSERT_EQ(SetName(object, "second"), S_OK);
  ExpectEveryName(d3d11vk::VulkanObjectNames(object), "second");

  ASSERT_EQ(object->SetPrivateData(WKPDID_D3DDebugObjectName, 0, nullptr), S_OK);
  ExpectEveryName(d3d11vk::VulkanObjectNames(object), "");
  UINT size = 64;
  EXPECT_EQ(object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr),
            DXGI_ERROR_NOT_FOUND);
}

INSTANTIATE_TEST_SUITE_P(Kinds, DebugNames, ::testing::ValuesIn(AllObjectKinds()),
                         [](const auto& caseInfo) { return ObjectKindName(caseInfo.param); });

class DebugName : public LayerTest {};

TEST_F(DebugName, EndsAtATerminatingZeroTheCallerCountedIn) {
  auto sampler = ClampSampler();
  ASSERT_FALSE(HasFailure());
  const char name[] = "clamp";
  ASSERT_EQ(sampler->SetPrivateData(WKPDID_D3DDebugObjectName, sizeof name, name), S_OK);
  ExpectEveryName(d3d11vk::VulkanObjectNames(sampler.Get()), "clamp");
  UINT size = 0;
  ASSERT_EQ(sampler->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr), S_OK);
  EXPECT_EQ(size, sizeof name) << "the bytes stay as they were given";
}

TEST_F(DebugName, ReachesTheVersionsADynamicBufferMakesAfterIt) {
  auto constants = ConstantBuffer(240);
  auto copies = StructuredBuffer(3);
  auto copiesView = BufferUav(copies.Get(), 0, 3);
  auto shader = Shader(ConstantCopyCS);
  ASSERT_FALSE(HasFailure());
  ASSERT_EQ(SetName(constants.Get(), "constants"), S_OK);
  ASSERT_THAT(d3d11vk::VulkanObjectNames(constants.Get()), SizeIs(2)) << "one version";

  // Each upload before the flush needs a version of its own: the dispatches
  // recorded so far still read the earlier ones.
  ID3D11Buffer* const buffers[] = {constants.Get()};
  ID3D11UnorderedAccessView* const uavs[] = {copiesView.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  context()->CSSetUnorderedAccessViews(0, 1, uavs, nullptr);
  context()->CSSetShader(shader.Get(), nullptr, 0);
  const std::vector<uint8_t> block(240, 0);
  for (int upload = 0; upload < 4; ++upload) {
    Upload(constants.Get(), block.data(), block.size());
    context()->Dispatch(1, 1, 1);
  }
  context()->Flush();
  UnbindAll();

  const auto versions = d3d11vk::VulkanObjectNames(constants.Get());
  EXPECT_THAT(versions, SizeIs(::testing::Gt(2u))) << "versions beyond the first";
  ExpectEveryName(versions, "constants");
}

// The layer turns VK_EXT_debug_utils on wherever the instance offers it, not
// only under the validation layer, which otherwise brings it.
TEST(DebugNameWithoutValidation, ReachesVulkanThroughTheLoader) {
  const char* validation = std::getenv("LUMISK_VK_VALIDATION");
  const std::optional<std::string> saved =
      validation ? std::optional<std::string>(validation) : std::nullopt;
  ASSERT_EQ(setenv("LUMISK_VK_VALIDATION", "0", 1), 0);
  OwnedRef<ID3D11Device> device;
  OwnedRef<ID3D11DeviceContext> context;
  const HRESULT created = CreateVulkanD3D11Device(device.Put(), context.Put());
  if (saved)
    setenv("LUMISK_VK_VALIDATION", saved->c_str(), 1);
  else
    unsetenv("LUMISK_VK_VALIDATION");
  ASSERT_EQ(created, S_OK);

  const D3D11_BUFFER_DESC desc = StructuredBufferDesc(4);
  OwnedRef<ID3D11Buffer> buffer;
  ASSERT_EQ(device->CreateBuffer(&desc, nullptr, buffer.Put()), S_OK);
  ASSERT_EQ(SetName(buffer.Get(), "grid"), S_OK);
  const auto named = d3d11vk::VulkanObjectNames(buffer.Get());
  EXPECT_THAT(named, SizeIs(2));
  ExpectEveryName(named, "grid");
}

TEST_F(DebugName, TheContextKeepsItsNameAndOwnsNoVulkanObjectToGiveItTo) {
  ASSERT_EQ(SetName(context(), "immediate"), S_OK);
  char name[16] = {};
  UINT size = sizeof name;
  ASSERT_EQ(context()->GetPrivateData(WKPDID_D3DDebugObjectName, &size, name), S_OK);
  EXPECT_EQ(std::string(name, size), "immediate");
  EXPECT_THAT(d3d11vk::VulkanObjectNames(context()), IsEmpty());
}

}  // namespace
