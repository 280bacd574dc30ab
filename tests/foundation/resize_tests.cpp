// Lumisk_Resize: the buffer geometry, the two accumulation buffers and their
// views, the limits it refuses and the sizes whose buffers cannot be described.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"
#include "creations_refused.h"
#include "lumisk_fixture.h"

namespace lumisk_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// Each row pairs inputs with the geometry worked out by hand: padding is radius + 2, and each
// buffer side is the source side plus padding on both edges. For 100 x 60 at radius 4 that is 6,
// then 100 + 12 = 112 and 60 + 12 = 72.
struct GeometryCase {
  const char* name;
  uint32_t width, height, radius;
  uint32_t padding, bufferWidth, bufferHeight;
};

class ResizeGeometryTest : public LumiskTest, public ::testing::WithParamInterface<GeometryCase> {};

// The ASSERT lines leave only this helper, not the test that called it. They stop the checks below
// from reading a description that the recorded call does not carry.
void ExpectAccumulationBuffer(const CallRecord& call, uint64_t elements) {
  ASSERT_EQ(call.name, "CreateBuffer");
  EXPECT_EQ(call.Pointer(0), nullptr) << "no initial data";
  ASSERT_TRUE(call.bufferDesc);
  // The product is taken in 64 bits, so a ByteWidth that wrapped at 32 bits would compare unequal
  // here. For 112 x 72 it is 8064 elements, or 129024 bytes.
  EXPECT_EQ(call.bufferDesc->ByteWidth, elements * 16);
  EXPECT_EQ(call.bufferDesc->Usage, D3D11_USAGE_DEFAULT);
  EXPECT_EQ(call.bufferDesc->BindFlags,
            UINT{D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS});
  EXPECT_EQ(call.bufferDesc->CPUAccessFlags, 0u);
  EXPECT_EQ(call.bufferDesc->MiscFlags, UINT{D3D11_RESOURCE_MISC_BUFFER_STRUCTURED});
  EXPECT_EQ(call.bufferDesc->StructureByteStride, 16u);
}

void ExpectViewOf(const CallRecord& call, const void* buffer, uint64_t elements) {
  ASSERT_EQ(call.name, "CreateUnorderedAccessView");
  EXPECT_EQ(call.Pointer(0), buffer);
  ASSERT_TRUE(call.uavDesc);
  // A view of a structured buffer takes its element layout from the buffer's stride, so Direct3D
  // 11 requires the unknown format here.
  EXPECT_EQ(call.uavDesc->Format, DXGI_FORMAT_UNKNOWN);
  EXPECT_EQ(call.uavDesc->ViewDimension, D3D11_UAV_DIMENSION_BUFFER);
  EXPECT_EQ(call.uavDesc->Buffer.FirstElement, 0u);
  // The range counts elements, not bytes: the view must cover the whole buffer from element 0.
  EXPECT_EQ(call.uavDesc->Buffer.NumElements, elements);
  EXPECT_EQ(call.uavDesc->Buffer.Flags, 0u);
}

TEST_P(ResizeGeometryTest, PadsByTheRadiusPlusTwoAndCreatesTwoBuffersWithViews) {
  const GeometryCase& c = GetParam();
  desc.sourceWidth = c.width;
  desc.sourceHeight = c.height;
  desc.maxRadius = c.radius;
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  EXPECT_EQ(state.padding, c.padding);
  EXPECT_EQ(state.bufferWidth, c.bufferWidth);
  EXPECT_EQ(state.bufferHeight, c.bufferHeight);

  // One operand is widened before multiplying so that the product is computed in 64 bits, as the
  // helpers expect.
  const uint64_t elements = uint64_t{c.bufferWidth} * c.bufferHeight;
  const auto creations = device.Creations();
  // Creation order is part of the contract: buffer A, its view, buffer B, its view. The indices
  // below depend on it, so a different count has to end the test here.
  ASSERT_EQ(creations.size(), 4u);
  ExpectAccumulationBuffer(*creations[0], elements);
  ExpectViewOf(*creations[1], creations[0]->created, elements);
  ExpectAccumulationBuffer(*creations[2], elements);
  ExpectViewOf(*creations[3], creations[2]->created, elements);
  // The state must hold the very pointers the device handed out, each in its own slot. This
  // catches A and B being swapped, which the descriptions cannot show because both buffers are
  // alike.
  EXPECT_EQ(state.grids[ORBIQ::kGridA], creations[0]->created);
  EXPECT_EQ(state.gridViews[ORBIQ::kGridA], creations[1]->created);
  EXPECT_EQ(state.grids[ORBIQ::kGridB], creations[2]->created);
  EXPECT_EQ(state.gridViews[ORBIQ::kGridB], creations[3]->created);
}

// LargestByteWidth gives 16384 x 16383 = 268419072 elements, or 4294705152 bytes, 262144 short of
// 2^32. One more row would reach 2^32 exactly. OnePixelLargestRadius is nearly all padding: 1 + 2
// x 66 = 133 on each side.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ResizeGeometryTest,
    ::testing::Values(GeometryCase{"Frame100x60Radius4", 100, 60, 4, 6, 112, 72},
                      GeometryCase{"RadiusZero", 100, 60, 0, 2, 104, 64},
                      GeometryCase{"OnePixelLargestRadius", 1, 1, 64, 66, 133, 133},
                      GeometryCase{"WidestRow", 16384, 1, 0, 2, 16388, 5},
                      // The largest element count whose byte width
                      // still fits 32 bits: 16384 x 16383.
                      GeometryCase{"LargestByteWidth", 16380, 16379, 0, 2, 16384, 16383}),
    CaseName());

using ResizeTest = LumiskTest;

TEST_F(ResizeTest, ReleasesThePreviousViewsAndBuffersBeforeCreatingNewOnes) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Naming the first set lets its releases be matched by name below.
  NameLibraryObjects();
  device.ClearCalls();

  desc.sourceWidth = 200;
  desc.maxRadius = 2;
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const std::vector<std::string> lines = CallLines();
  // Four releases and then four creations. The exact count also keeps begin() + 4 within the list.
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_THAT(std::vector(lines.begin(), lines.begin() + 4),
              ElementsAre("Release(accumulationAView)", "Release(accumulationBView)",
                          "Release(accumulationA)", "Release(accumulationB)"));
  EXPECT_EQ(Created().size(), 4u);
  // 200 + 2 x (2 + 2): both the new width and the new radius have to be used.
  EXPECT_EQ(state.bufferWidth, 208u);
  EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(Created()));
}

TEST_F(ResizeTest, LeavesTheKernelSetAlone) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // No resize has run yet, so what the state holds at this point comes from initialise alone.
  const std::vector<const void*> kernelSet = HeldByState();
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  std::vector<const void*> expected = Created();
  expected.insert(expected.end(), kernelSet.begin(), kernelSet.end());
  EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(expected));
  // With no earlier grids to let go, a Release line here could only mean that resize had touched
  // something initialise made.
  for (const std::string& line : CallLines()) EXPECT_TRUE(line.starts_with("Create")) << line;
}

TEST_F(ResizeTest, WithoutADeviceReturnsNoDeviceAndChangesNothing) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const ORBIQ::LumiskState before = state;
  device.ClearCalls();

  desc.device = nullptr;
  // A width unlike the first resize's, so that geometry stored ahead of the device check would
  // show up in the comparison.
  desc.sourceWidth = 50;
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE);
  EXPECT_THAT(CallLines(), IsEmpty());
  // Comparing raw bytes covers every field, including ones added later, but relies on LumiskState
  // staying plain data.
  EXPECT_EQ(std::memcmp(&state, &before, sizeof(state)), 0);
}

// A context whose device refuses creations for now (a Vulkan renderer's
// frame records): initialise and every resize return FAIL before they release
// or create anything, and work again once the context no longer says so.
TEST_F(ResizeTest, AContextThatRefusesCreationsLeavesTheEffectAsItWas) {
  MakeReady();
  const ORBIQ::LumiskState before = state;
  device.ClearCalls();
  const uint8_t refused = 1;
  ASSERT_EQ(desc.deviceContext->SetPrivateData(kCreationsRefused, sizeof refused, &refused), S_OK);
  ORBIQ::LUMISK_OPTIONS octagon;
  octagon.footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, octagon), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_EQ(std::memcmp(&state, &before, sizeof(state)), 0);

  // Setting private data with size 0 and a null pointer removes the entry, which lifts the
  // refusal.
  ASSERT_EQ(desc.deviceContext->SetPrivateData(kCreationsRefused, 0, nullptr), S_OK);
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, octagon), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

struct LimitCase {
  const char* name;
  uint32_t width, height, radius;
};

class ResizeLimitTest : public LumiskTest, public ::testing::WithParamInterface<LimitCase> {};

TEST_P(ResizeLimitTest, RefusesSizesAboveTheLimitsAndChangesNothing) {
  // A successful resize comes first so that there are buffers and geometry to lose. Unlike an
  // oversize buffer, a size above the limits is refused before anything is released or stored.
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const ORBIQ::LumiskState before = state;
  device.ClearCalls();

  desc.sourceWidth = GetParam().width;
  desc.sourceHeight = GetParam().height;
  desc.maxRadius = GetParam().radius;
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE);
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_EQ(std::memcmp(&state, &before, sizeof(state)), 0);
}

// The first three cases go one past a single limit: 16384 for either side, 64 for the radius.
// WidestUnsigned would wrap to 11 once its padding of 12 was added in 32 bits, so the limit has to
// be tested on the source size.
INSTANTIATE_TEST_SUITE_P(Limits, ResizeLimitTest,
                         ::testing::Values(LimitCase{"Width", 16385, 60, 4},
                                           LimitCase{"Height", 100, 16385, 4},
                                           LimitCase{"Radius", 100, 60, 65},
                                           LimitCase{"WidestUnsigned", 0xFFFFFFFF, 60, 4},
                                           LimitCase{"All", 16385, 16385, 65}),
                         CaseName());

// Sizes inside the limits whose element count times 16 bytes does not fit the
// 32-bit ByteWidth: a wrapped width would describe a far smaller buffer.
struct OversizeCase {
  const char* name;
  uint32_t width, height, radius;
};

class ResizeOversizeTest : public LumiskTest, public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(ResizeOversizeTest, FailsWithoutCreatingAnything) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Taken before ClearCalls, because Created() lists only creations recorded since the last clear.
  const std::vector<const void*> previous = Created();
  device.ClearCalls();

  desc.sourceWidth = GetParam().width;
  desc.sourceHeight = GetParam().height;
  desc.maxRadius = GetParam().radius;
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  // No creation is even attempted, so the failure comes from the library's own size check and not
  // from the device.
  EXPECT_THAT(device.Creations(), IsEmpty());
  // The geometry is stored and the previous buffers go, as for any resize.
  EXPECT_EQ(state.padding, GetParam().radius + 2);
  EXPECT_EQ(state.bufferWidth, GetParam().width + 2 * state.padding);
  EXPECT_EQ(state.bufferHeight, GetParam().height + 2 * state.padding);
  EXPECT_THAT(HeldByState(), IsEmpty());
  for (const void* object : previous) EXPECT_FALSE(device.Find(object)->live());
}

// 16384 x 16384 x 16 is exactly 2^32, which wraps to 0. LargestAccepted has sides of 16384 + 132 =
// 16516 and needs 4364452096 bytes, which would wrap to 69484800.
INSTANTIATE_TEST_SUITE_P(Sizes, ResizeOversizeTest,
                         ::testing::Values(OversizeCase{"ExactlyTwoToThe32Bytes", 16380, 16380, 0},
                                           OversizeCase{"LargestAccepted", 16384, 16384, 64},
                                           OversizeCase{"FullSizeWithoutRadius", 16384, 16384, 0}),
                         CaseName());

// At 32 bits a cell is one element and the occlusion buffer two a pixel: an
// image whose grids fit a ByteWidth can have an occlusion buffer that does not.
TEST_F(LumiskTest, AnOcclusionBufferBeyond32BitsFailsTheResizeWithoutCreatingAnything) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();
  desc.sourceWidth = 16384;
  // At 32 bytes a pixel, 8192 rows of 16384 would already make 2^32 bytes, so 8200 is just past
  // the edge.
  desc.sourceHeight = 8200;  // grids of 2.15 GB; 16384 x 8200 x 32 bytes of occlusion: 4.3 GB
  desc.maxRadius = 0;
  ORBIQ::LUMISK_OPTIONS options;
  options.footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;
  options.precision = ORBIQ::LUMISK_PRECISION_32;
  options.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  // This is the control: only the occlusion option differs in the next call, so its failure can
  // come from nothing else.
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      << "the same image without occlusion fits";
  device.ClearCalls();
  options.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  // The grids would fit, yet they are not created either: the occlusion size must be checked
  // before the first creation.
  EXPECT_THAT(device.Creations(), IsEmpty());
  EXPECT_EQ(state.occlusion, nullptr);
  EXPECT_THAT(HeldByState(), IsEmpty());
}

// The nth of the four creations of a resize is refused.
struct ResizeFailureCase {
  const char* name;
  // Counted from 1 in creation order: buffer A, view A, buffer B, view B.
  int nth;
  bool bufferA, viewA, bufferB, viewB;  // which objects the state holds afterwards
};

class ResizeFailureTest : public LumiskTest,
                          public ::testing::WithParamInterface<ResizeFailureCase> {};

// A resize does not stop at the first refusal. It tries all four creations, keeps what it got and
// still returns FAIL, so the state can be left partly filled.
TEST_P(ResizeFailureTest, AttemptsEveryCreationAndKeepsWhatSucceeded) {
  const ResizeFailureCase& c = GetParam();
  device.FailCreation(c.nth);
  EXPECT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);

  const std::vector<const void*> created = Created();
  // A refused creation is recorded too, as a null entry, so four entries mean four attempts.
  ASSERT_EQ(created.size(), 4u);
  EXPECT_EQ(state.grids[ORBIQ::kGridA] != nullptr, c.bufferA);
  EXPECT_EQ(state.gridViews[ORBIQ::kGridA] != nullptr, c.viewA);
  EXPECT_EQ(state.grids[ORBIQ::kGridB] != nullptr, c.bufferB);
  EXPECT_EQ(state.gridViews[ORBIQ::kGridB] != nullptr, c.viewB);
  std::vector<const void*> succeeded;
  for (const void* object : created)
    if (object) succeeded.push_back(object);
  // Nothing that was created may be missing from the state, or it would leak. With buffer A
  // refused, entries 1 and 2 are null and just buffer B and its view remain.
  EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(succeeded));
  EXPECT_EQ(state.bufferWidth, 112u) << "the geometry is stored whatever follows";

  // Release has to cope with the partly filled state: empty slots are passed over and each
  // surviving object is released exactly once.
  EXPECT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(HeldByState(), IsEmpty());
  ExpectReleasedOnce(LibraryObjects());
}

INSTANTIATE_TEST_SUITE_P(
    EachCreation, ResizeFailureTest,
    // A refused buffer takes its view with it: a view of nothing
    // is refused too.
    ::testing::Values(ResizeFailureCase{"BufferA", 1, false, false, true, true},
                      ResizeFailureCase{"ViewA", 2, true, false, true, true},
                      ResizeFailureCase{"BufferB", 3, true, true, false, false},
                      ResizeFailureCase{"ViewB", 4, true, true, true, false}),
    CaseName());

}  // namespace
}  // namespace lumisk_test
