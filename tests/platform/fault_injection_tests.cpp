// When a Vulkan allocation fails, the D3D11 call that needed it returns
// E_OUTOFMEMORY, leaves nothing alive, and the device keeps working.
#include "d3d11_vulkan.h"
#include "descs.h"
#include "kernel_code.h"
#include "layer_test.h"
#include "object_kinds.h"
#include "pattern.h"
#include "rejection.h"

namespace {

class FailedAllocation : public EachObjectKind {};

TEST_P(FailedAllocation, EveryAllocationOfACreationFailsCleanly) {
  // A first creation warms whatever the layer creates once per device, so the
  // second shows the allocations every creation of this kind makes.
  ASSERT_EQ(Create().result, S_OK);
  const uint64_t allocationsBefore = d3d11vk::AllocationCount();
  ASSERT_EQ(Create().result, S_OK);
  const uint64_t allocations = d3d11vk::AllocationCount() - allocationsBefore;

  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  for (uint64_t n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(::testing::Message() << "allocation " << n << " of " << allocations);
    d3d11vk::FailNthAllocation(n);
    Attempt attempt = Create();
    d3d11vk::FailNthAllocation(0);
    ExpectRejected(attempt, E_OUTOFMEMORY, liveBefore);
  }
  // A fault armed past the allocations a creation makes does not touch it.
  d3d11vk::FailNthAllocation(allocations + 1);
  Attempt unaffected = Create();
  d3d11vk::FailNthAllocation(0);
  EXPECT_EQ(unaffected.result, S_OK);
  EXPECT_TRUE(unaffected.object);
}

INSTANTIATE_TEST_SUITE_P(Kinds, FailedAllocation, ::testing::ValuesIn(AllObjectKinds()),
                         [](const auto& caseInfo) { return ObjectKindName(caseInfo.param); });

class FailedDeviceAllocation : public LayerTest {};

TEST_F(FailedDeviceAllocation, DeviceCreationFailsCleanlyAtEveryAllocation) {
  auto create = [](OwnedRef<ID3D11Device>& device, OwnedRef<ID3D11DeviceContext>& context) {
    return CreateVulkanD3D11Device(device.Put(), context.Put());
  };
  const uint64_t allocationsBefore = d3d11vk::AllocationCount();
  {
    OwnedRef<ID3D11Device> device;
    OwnedRef<ID3D11DeviceContext> context;
    ASSERT_EQ(create(device, context), S_OK);
  }
  const uint64_t allocations = d3d11vk::AllocationCount() - allocationsBefore;
  ASSERT_GT(allocations, 0u) << "a device that allocates nothing cannot be tested this way";

  const uint64_t liveBefore = d3d11vk::LiveObjectCount();
  for (uint64_t n = 1; n <= allocations; ++n) {
    SCOPED_TRACE(::testing::Message() << "allocation " << n << " of " << allocations);
    OwnedRef<ID3D11Device> device;
    OwnedRef<ID3D11DeviceContext> context;
    d3d11vk::FailNthAllocation(n);
    const HRESULT result = create(device, context);
    d3d11vk::FailNthAllocation(0);
    EXPECT_EQ(result, E_OUTOFMEMORY);
    EXPECT_FALSE(device) << "a device was returned";
    EXPECT_FALSE(context) << "a context was returned";
    device.Reset();
    context.Reset();
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore);
  }
}

TEST_F(FailedDeviceAllocation, DeviceStillComputesAfterFailedCreations) {
  // Fail the first allocation of a buffer and of a shader, then use both kinds.
  const D3D11_BUFFER_DESC desc = StructuredBufferDesc(64);
  d3d11vk::FailNthAllocation(1);
  OwnedRef<ID3D11Buffer> failedBuffer;
  const HRESULT bufferResult = device()->CreateBuffer(&desc, nullptr, failedBuffer.Put());
  d3d11vk::FailNthAllocation(1);
  OwnedRef<ID3D11ComputeShader> failedShader;
  const HRESULT shaderResult =
      device()->CreateComputeShader(PatternCS, sizeof PatternCS, nullptr, failedShader.Put());
  d3d11vk::FailNthAllocation(0);
  EXPECT_EQ(bufferResult, E_OUTOFMEMORY);
  EXPECT_EQ(shaderResult, E_OUTOFMEMORY);

  auto buffer = StructuredBuffer(64);
  auto view = BufferUav(buffer.Get(), 0, 64);
  auto seed = ConstantBuffer(16);
  auto shader = Shader(PatternCS);
  ASSERT_FALSE(HasFailure());
  const Int4 seedValue = {5, 0, 0, 0};
  Upload(seed.Get(), &seedValue, sizeof seedValue);
  ID3D11Buffer* const buffers[] = {seed.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  RunWithUav(shader.Get(), view.Get(), 1);
  const auto elements = ReadBuffer<Int4>(buffer.Get());
  ASSERT_EQ(elements.size(), 64u);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(elements[i], PatternElement(i, 5)) << "element " << i;
}

class FailedMap : public LayerTest {
 protected:
  void TearDown() override {
    d3d11vk::FailNthMap(0);
    LayerTest::TearDown();
  }
};

// A refused map hands out nothing and leaves the buffer as it was; the next
// map, and the dispatch that reads its upload, work as before.
TEST_F(FailedMap, TheNthMapFailsAndTheNextOneWorks) {
  auto buffer = StructuredBuffer(64);
  auto view = BufferUav(buffer.Get(), 0, 64);
  auto seed = ConstantBuffer(16);
  auto shader = Shader(PatternCS);
  ASSERT_FALSE(HasFailure());

  d3d11vk::FailNthMap(2);
  const Int4 firstValue = {3, 0, 0, 0};
  Upload(seed.Get(), &firstValue, sizeof firstValue);  // the first map goes through
  D3D11_MAPPED_SUBRESOURCE mapped = {reinterpret_cast<void*>(1), 7, 7};
  EXPECT_EQ(context()->Map(seed.Get(), 0, D3D11_MAP_WRITE_DISCARD, 0, &mapped), E_OUTOFMEMORY);
  EXPECT_EQ(mapped.pData, reinterpret_cast<void*>(1)) << "a refused map wrote its result";

  ID3D11Buffer* const buffers[] = {seed.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  RunWithUav(shader.Get(), view.Get(), 1);
  auto elements = ReadBuffer<Int4>(buffer.Get());
  ASSERT_EQ(elements.size(), 64u);
  EXPECT_EQ(elements[9], PatternElement(9, 3)) << "the refused map changed the buffer";

  const Int4 nextValue = {6, 0, 0, 0};
  Upload(seed.Get(), &nextValue, sizeof nextValue);
  RunWithUav(shader.Get(), view.Get(), 1);
  elements = ReadBuffer<Int4>(buffer.Get());
  ASSERT_EQ(elements.size(), 64u);
  for (int32_t i = 0; i < 64; ++i) EXPECT_EQ(elements[i], PatternElement(i, 6)) << "element " << i;
}

}  // namespace
