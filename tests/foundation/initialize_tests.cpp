// Lumisk_Initialize: the kernels, the constant buffer and the sampler, their
// order and descriptors, and what a refused creation leaves behind.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "case_name.h"
#include "kernel_blobs.h"
#include "lumisk_fixture.h"
#include "recorded_objects.h"

namespace lumisk_test {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

using InitializeTest = LumiskTest;

// The six kernels of the three frame calls, then the constant buffer, then the
// sampler; the other kernels wait for a resize that needs them.
constexpr size_t kCreations = 6 + 2;

// Matches creations to KernelBlobs by position, so that table must list the six in the order the
// library creates them. Comparing the size and then every byte shows that the whole code was
// handed over, not just its beginning.
TEST_F(InitializeTest, CreatesTheSixKernelsFromTheirWholeCodeInOrder) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const auto creations = device.Creations();
  ASSERT_EQ(creations.size(), kCreations);
  const auto kernels = KernelBlobs();
  for (size_t i = 0; i < kernels.size(); ++i) {
    SCOPED_TRACE(kernels[i].name);
    const CallRecord& call = *creations[i];
    ASSERT_EQ(call.name, "CreateComputeShader");
    EXPECT_EQ(call.Uint(1), kernels[i].size);
    EXPECT_EQ(call.Pointer(2), nullptr) << "no class linkage";
    // The bytes come from the recorded shader object, not from the pointer passed in the call.
    const auto* shader = device.FindAs<RecordedComputeShader>(call.created);
    ASSERT_NE(shader, nullptr);
    ASSERT_EQ(shader->bytecode().size(), kernels[i].size);
    EXPECT_EQ(std::memcmp(shader->bytecode().data(), kernels[i].code, kernels[i].size), 0);
  }
  // Each slot is paired by hand with a creation's position, so the right code stored under the
  // wrong index fails here even though the loop above passed.
  EXPECT_EQ(state.kernels[ORBIQ::kSpreadTentCS], creations[0]->created);
  EXPECT_EQ(state.kernels[ORBIQ::kSpreadTentBlockCS], creations[1]->created);
  EXPECT_EQ(state.kernels[ORBIQ::kIntegrateOnceCS], creations[2]->created);
  EXPECT_EQ(state.kernels[ORBIQ::kResolveCS], creations[3]->created);
  EXPECT_EQ(state.kernels[ORBIQ::kSpreadBoxCS], creations[4]->created);
  EXPECT_EQ(state.kernels[ORBIQ::kIntegrateTwiceCS], creations[5]->created);
}

TEST_F(InitializeTest, CreatesNoKernelBeyondTheSix) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  int kernels = 0;
  // Each comparison adds 0 or 1, so the sum is the number of filled slots over the whole array.
  // The three named slots below are samples; this count is what rules out any other extra kernel.
  for (const ID3D11ComputeShader* kernel : state.kernels) kernels += kernel != nullptr;
  EXPECT_EQ(kernels, 6);
  EXPECT_EQ(state.kernels[ORBIQ::kSpreadOctagonCS], nullptr);
  EXPECT_EQ(state.kernels[ORBIQ::kResolveLinearCS], nullptr);
  EXPECT_EQ(state.kernels[ORBIQ::kSpreadTent64CS], nullptr);
}

TEST_F(InitializeTest, CreatesAWritableConstantBufferForTheBlock) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const auto creations = device.Creations();
  ASSERT_EQ(creations.size(), kCreations);
  // With eight creations this is index 6, straight after the kernels at 0 to 5.
  const CallRecord& call = *creations[kCreations - 2];
  ASSERT_EQ(call.name, "CreateBuffer");
  // The description is recorded apart in bufferDesc, so argument 0 here is the initial data, the
  // second parameter of CreateBuffer.
  EXPECT_EQ(call.Pointer(0), nullptr) << "no initial data";
  ASSERT_TRUE(call.bufferDesc);
  // D3D11 requires a constant buffer's size to be a multiple of 16 bytes; 240 is 15 x 16. A change
  // to the parameter block has to keep to that and update this number.
  EXPECT_EQ(call.bufferDesc->ByteWidth, 240u);
  // Dynamic usage and CPU write access go together: Map with D3D11_MAP_WRITE_DISCARD, which a
  // frame calls before each dispatch, needs both.
  EXPECT_EQ(call.bufferDesc->Usage, D3D11_USAGE_DYNAMIC);
  EXPECT_EQ(call.bufferDesc->BindFlags, UINT{D3D11_BIND_CONSTANT_BUFFER});
  EXPECT_EQ(call.bufferDesc->CPUAccessFlags, UINT{D3D11_CPU_ACCESS_WRITE});
  EXPECT_EQ(call.bufferDesc->MiscFlags, 0u);
  EXPECT_EQ(call.bufferDesc->StructureByteStride, 0u);
  EXPECT_EQ(state.paramsBuffer, call.created);
}

TEST_F(InitializeTest, CreatesAClampingSamplerLast) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const auto creations = device.Creations();
  ASSERT_EQ(creations.size(), kCreations);
  const CallRecord& call = *creations[kCreations - 1];
  ASSERT_EQ(call.name, "CreateSamplerState");
  ASSERT_TRUE(call.samplerDesc);
  const D3D11_SAMPLER_DESC& sampler = *call.samplerDesc;
  EXPECT_EQ(sampler.Filter, D3D11_FILTER_MIN_LINEAR_MAG_MIP_POINT);
  EXPECT_EQ(sampler.AddressU, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(sampler.AddressV, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(sampler.AddressW, D3D11_TEXTURE_ADDRESS_CLAMP);
  EXPECT_EQ(sampler.MipLODBias, 0.0f);
  // Anisotropy, the comparison function and the border colour have no effect with this filter and
  // clamped addressing. They are checked so that the whole description stays fixed.
  EXPECT_EQ(sampler.MaxAnisotropy, 0u);
  EXPECT_EQ(sampler.ComparisonFunc, D3D11_COMPARISON_ALWAYS);
  EXPECT_THAT(sampler.BorderColor, ElementsAre(0.0f, 0.0f, 0.0f, 0.0f));
  // Equal minimum and maximum of 0 keep sampling on the most detailed mip level.
  EXPECT_EQ(sampler.MinLOD, 0.0f);
  EXPECT_EQ(sampler.MaxLOD, 0.0f);
  EXPECT_EQ(state.clampSampler, call.created);
}

// Sixteen lines are expected: eight releases of the old set, then eight creations of the new one.
// Releasing first means the two sets never exist side by side.
TEST_F(InitializeTest, ASecondCallReleasesTheFirstSetBeforeCreatingAnother) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<const void*> first = Created();
  // Naming has to come before the second call, while the state still holds the first set, so that
  // the release lines can be matched by name. Clearing the calls then leaves only the second
  // initialise in the log.
  NameLibraryObjects();
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  const std::vector<std::string> lines = CallLines();
  ASSERT_EQ(lines.size(), 2 * kCreations);
  std::vector<std::string> releases = {"Release(paramsBuffer)",    "Release(clampSampler)",
                                       "Release(SpreadTentCS)",    "Release(SpreadTentBlockCS)",
                                       "Release(SpreadBoxCS)",     "Release(ResolveCS)",
                                       "Release(IntegrateOnceCS)", "Release(IntegrateTwiceCS)"};
  // The order among the releases is free, but all eight must fill the first eight lines, so none
  // may follow a creation.
  EXPECT_THAT(std::vector(lines.begin(), lines.begin() + kCreations),
              UnorderedElementsAreArray(releases));
  // Exactly one release each: none would leak the object, and a second would give up a reference
  // the library no longer owns.
  for (const void* object : first) EXPECT_EQ(device.Find(object)->releaseCalls(), 1);
  EXPECT_EQ(Created().size(), kCreations) << "the new set follows the releases";
  // Comparing with the new objects shows that no pointer of the first set is left in the state.
  EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(Created()));
}

struct NullArgumentCase {
  const char* name;
  bool withDevice;
  bool withContext;
  ORBIQ::LUMISK_RETURN_CODE expected;
};

class InitializeArgumentTest : public LumiskTest,
                               public ::testing::WithParamInterface<NullArgumentCase> {};

// The case with both pointers null expects NO_DEVICE, which fixes the order of the two checks; the
// other cases show each check alone. The arguments are checked before anything else happens, so no
// call is recorded and the state stays empty.
TEST_P(InitializeArgumentTest, ReportsTheMissingDeviceBeforeTheMissingContext) {
  if (!GetParam().withDevice) desc.device = nullptr;
  if (!GetParam().withContext) desc.deviceContext = nullptr;
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc), GetParam().expected);
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_THAT(HeldByState(), IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    NullArguments, InitializeArgumentTest,
    ::testing::Values(
        NullArgumentCase{"NoDeviceNoContext", false, false, ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE},
        NullArgumentCase{"NoDevice", false, true, ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE},
        NullArgumentCase{"NoContext", true, false, ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT}),
    CaseName());

// The nth creation of an initialise is refused.
class InitializeFailureTest : public LumiskTest, public ::testing::WithParamInterface<int> {};

// A refused creation stays in the log with a null result. For nth = 3 the log holds three entries,
// the last one null, and the state holds the two objects made before it.
TEST_P(InitializeFailureTest, StopsAtTheRefusalAndKeepsWhatWasCreated) {
  const int nth = GetParam();
  device.FailCreation(nth);
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);

  std::vector<const void*> created = Created();
  // This must stop the test on a mismatch, because back() and pop_back() below need a non-empty
  // list.
  ASSERT_EQ(created.size(), static_cast<size_t>(nth)) << "nothing after the refusal";
  EXPECT_EQ(created.back(), nullptr);
  created.pop_back();
  EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(created));
  for (const void* object : created) EXPECT_TRUE(device.Find(object)->live());

  // A release after a partial initialise meets both filled and empty slots. It has to skip the
  // empty ones and release each object that was made exactly once.
  EXPECT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(HeldByState(), IsEmpty());
  ExpectReleasedOnce(LibraryObjects());
}

// Range leaves out its end, so the + 1 makes it run from 1 to 8, through the sampler.
INSTANTIATE_TEST_SUITE_P(EachCreation, InitializeFailureTest,
                         ::testing::Range(1, int{kCreations} + 1));

}  // namespace
}  // namespace lumisk_test
