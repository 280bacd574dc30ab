// The version query and the descriptor's tie to the one state of the process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <new>

#include "lumisk_fixture.h"

namespace lumisk_test {
namespace {

using ::testing::IsEmpty;

// Lumisk_GetVersion has to write each of the three parts. They start at 7, which differs from the
// expected 1, 0 and 0, so a part left unwritten fails its check.
TEST(VersionTest, Is1_0_0) {
  uint32_t major = 7, minor = 7, patch = 7;
  EXPECT_EQ(ORBIQ::Lumisk_GetVersion(&major, &minor, &patch), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(major, 1u);
  EXPECT_EQ(minor, 0u);
  EXPECT_EQ(patch, 0u);
}

class VersionNullTest : public ::testing::TestWithParam<int> {};

// The parameter is the index of the one pointer set to null. All three parts must still read 7
// afterwards, so the library has to check every pointer before its first write: with index 2 null,
// writing major and minor first would leave 1 and 0 in parts.
TEST_P(VersionNullTest, FailsAndWritesNothingWhenAPointerIsNull) {
  uint32_t parts[3] = {7, 7, 7};
  uint32_t* pointers[3] = {&parts[0], &parts[1], &parts[2]};
  pointers[GetParam()] = nullptr;
  EXPECT_EQ(ORBIQ::Lumisk_GetVersion(pointers[0], pointers[1], pointers[2]),
            ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_THAT(parts, ::testing::Each(7u));
}

INSTANTIATE_TEST_SUITE_P(EachPointer, VersionNullTest, ::testing::Values(0, 1, 2));

TEST(DescriptorTest, ConstructorNullsTheDeviceContextAndCocViewAndSetsTheState) {
  alignas(ORBIQ::LUMISK_DESC) unsigned char storage[sizeof(ORBIQ::LUMISK_DESC)];
  // The 0xA5 fill gives every byte a non-zero value, so a member the constructor skips cannot pass
  // as null by luck.
  std::memset(storage, 0xA5, sizeof(storage));
  const auto* desc = new (storage) ORBIQ::LUMISK_DESC;
  EXPECT_EQ(desc->device, nullptr);
  EXPECT_EQ(desc->deviceContext, nullptr);
  EXPECT_EQ(desc->cocView, nullptr);
  EXPECT_EQ(desc->state, &ORBIQ::ProcessState());
}

using SharedStateTest = LumiskTest;

TEST_F(SharedStateTest, ASecondDescriptorDrivesTheObjectsTheFirstCreated) {
  // MakeReady fills the shared state through the fixture's desc. The second descriptor then copies
  // the sizes, context and views but not the device, which its constructor left null, since a
  // frame creates nothing.
  MakeReady();
  ORBIQ::LUMISK_DESC other;
  EXPECT_EQ(other.state, desc.state);
  other.sourceWidth = desc.sourceWidth;
  other.sourceHeight = desc.sourceHeight;
  other.scaleExponent = desc.scaleExponent;
  other.maxRadius = desc.maxRadius;
  other.deviceContext = desc.deviceContext;
  other.colorView = desc.colorView;
  other.cocView = desc.cocView;
  other.resultView = desc.resultView;

  EXPECT_EQ(ORBIQ::Lumisk_Render(other), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<std::string> lines = CallLines();
  // No field copied into other names this kernel or the accumulation view, so both can only come
  // from the state the two descriptors share.
  EXPECT_THAT(lines, ::testing::Contains("CSSetShader(SpreadTentCS, null, 0)"));
  EXPECT_THAT(lines,
              ::testing::Contains("ClearUnorderedAccessViewUint(accumulationAView, 0, 0, 0, 0)"));
  EXPECT_THAT(device.Creations(), IsEmpty());
}

TEST_F(SharedStateTest, ADescriptorMadeAfterReleaseSeesTheSameEmptyState) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_DESC later;
  // Release empties the state in place, so descriptors made before and after it hold the same
  // pointer.
  EXPECT_EQ(later.state, desc.state);
  EXPECT_THAT(HeldByState(), IsEmpty());
}

}  // namespace
}  // namespace lumisk_test
