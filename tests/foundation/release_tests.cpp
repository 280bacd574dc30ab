// Lumisk_Release: every object the state holds goes, in a fixed order, once.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kernel_blobs.h"
#include "lumisk_fixture.h"

namespace lumisk_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using ReleaseTest = LumiskTest;

TEST_F(ReleaseTest, ReleasesEveryObjectInOrderAndKeepsTheGeometry) {
  MakeReady();
  EXPECT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // Lumisk_Resize's frames also come in linear light: its resolve is the last kernel.
  std::vector<std::string> releases = {
      "Release(accumulationA)",     "Release(accumulationB)",     "Release(accumulationAView)",
      "Release(accumulationBView)", "Release(paramsBuffer)",      "Release(clampSampler)",
      "Release(SpreadTentCS)",      "Release(SpreadTentBlockCS)", "Release(SpreadBoxCS)",
      "Release(ResolveCS)",         "Release(IntegrateOnceCS)",   "Release(IntegrateTwiceCS)",
      "Release(ResolveLinearCS)"};
  EXPECT_THAT(CallLines(), ElementsAreArray(releases));
  EXPECT_THAT(HeldByState(), IsEmpty());
  EXPECT_EQ(state.padding, 6u);
  EXPECT_EQ(state.bufferWidth, 112u);
  EXPECT_EQ(state.bufferHeight, 72u);
  ExpectReleasedOnce(LibraryObjects());
}

TEST_F(ReleaseTest, ASecondReleaseFindsNothingToDo) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();

  EXPECT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(CallLines(), IsEmpty());
}

TEST_F(ReleaseTest, TheLibraryCanStartAgainAfterwards) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  MakeReady();
  // Four grid objects, the constant buffer, the sampler and seven kernels.
  EXPECT_EQ(HeldByState().size(), 13u);
  EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

}  // namespace
}  // namespace lumisk_test
