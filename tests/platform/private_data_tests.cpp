// Private data as ID3D11DeviceChild documents it, on a resource and on the
// immediate context: a copy of the caller's bytes under each GUID, the size
// on request, and the documented results for a small buffer, a GUID that
// holds nothing, a removal and bad arguments.
#include <gmock/gmock.h>

#include <array>
#include <cstring>
#include <string>

#include "layer_test.h"

namespace {

using ::testing::ElementsAre;

// Arbitrary GUIDs of the tests' own; the second differs from the first only in
// its last byte.
constexpr GUID kGuid = {
    0x6c0e3f1a, 0x52b4, 0x4d8e, {0x9a, 0x1f, 0x3e, 0x77, 0x20, 0xc5, 0x0b, 0x41}};
constexpr GUID kNearGuid = {
    0x6c0e3f1a, 0x52b4, 0x4d8e, {0x9a, 0x1f, 0x3e, 0x77, 0x20, 0xc5, 0x0b, 0x42}};

struct Holder {
  const char* name;
  bool context;  // the immediate context, else a structured buffer
};

class PrivateDataOn : public LayerTest, public ::testing::WithParamInterface<Holder> {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    if (HasFatalFailure()) return;
    buffer_ = StructuredBuffer(4);
    ASSERT_FALSE(HasFailure());
  }
  void TearDown() override {
    buffer_.Reset();
    LayerTest::TearDown();
  }

  ID3D11DeviceChild* holder() const {
    if (GetParam().context) return context();
    return buffer_.Get();
  }
  HRESULT Set(REFGUID guid, const std::string& bytes) {
    return holder()->SetPrivateData(guid, static_cast<UINT>(bytes.size()), bytes.data());
  }
  // The bytes under guid, read into a buffer of 32 bytes; "(failed)" if refused.
  std::string Get(REFGUID guid) {
    std::array<char, 32> bytes = {};
    UINT size = bytes.size();
    if (holder()->GetPrivateData(guid, &size, bytes.data()) != S_OK) return "(failed)";
    return std::string(bytes.data(), size);
  }

 private:
  OwnedRef<ID3D11Buffer> buffer_;
};

TEST_P(PrivateDataOn, KeepsACopyOfTheBytes) {
  char bytes[] = {'a', '\0', 'b', 'c', 'd'};
  ASSERT_EQ(holder()->SetPrivateData(kGuid, sizeof bytes, bytes), S_OK);
  std::memset(bytes, 'x', sizeof bytes);
  EXPECT_EQ(Get(kGuid), std::string("a\0bcd", 5));
}

TEST_P(PrivateDataOn, GivesTheSizeWithoutABuffer) {
  ASSERT_EQ(Set(kGuid, "12345"), S_OK);
  UINT size = 0;
  EXPECT_EQ(holder()->GetPrivateData(kGuid, &size, nullptr), S_OK);
  EXPECT_EQ(size, 5u);
}

TEST_P(PrivateDataOn, ABufferTooSmallIsMoreDataWithTheSizeNeededAndStaysUntouched) {
  ASSERT_EQ(Set(kGuid, "12345"), S_OK);
  char bytes[4] = {'-', '-', '-', '-'};
  UINT size = sizeof bytes;
  EXPECT_EQ(holder()->GetPrivateData(kGuid, &size, bytes), DXGI_ERROR_MORE_DATA);
  EXPECT_EQ(size, 5u);
  EXPECT_THAT(bytes, ElementsAre('-', '-', '-', '-'));
}

TEST_P(PrivateDataOn, AGuidThatHoldsNothingIsNotFoundWithSizeZero) {
  ASSERT_EQ(Set(kGuid, "12345"), S_OK);
  char bytes[8] = {};
  UINT size = sizeof bytes;
  EXPECT_EQ(holder()->GetPrivateData(kNearGuid, &size, bytes), DXGI_ERROR_NOT_FOUND);
  EXPECT_EQ(size, 0u);
}

TEST_P(PrivateDataOn, EachGuidKeepsItsOwnAndASecondSetReplaces) {
  ASSERT_EQ(Set(kGuid, "first"), S_OK);
  ASSERT_EQ(Set(kNearGuid, "other"), S_OK);
  ASSERT_EQ(Set(kGuid, "2nd"), S_OK);
  EXPECT_EQ(Get(kGuid), "2nd");
  EXPECT_EQ(Get(kNearGuid), "other");
}

TEST_P(PrivateDataOn, SizeZeroRemovesWhatTheGuidHeldAndOnlyThat) {
  ASSERT_EQ(Set(kGuid, "first"), S_OK);
  ASSERT_EQ(Set(kNearGuid, "other"), S_OK);
  ASSERT_EQ(holder()->SetPrivateData(kGuid, 0, nullptr), S_OK);
  UINT size = 16;
  EXPECT_EQ(holder()->GetPrivateData(kGuid, &size, nullptr), DXGI_ERROR_NOT_FOUND);
  EXPECT_EQ(Get(kNearGuid), "other");
  EXPECT_EQ(holder()->SetPrivateData(kGuid, 0, nullptr), S_OK) << "nothing left to remove";
}

TEST_P(PrivateDataOn, RefusesBytesWithoutAPointerOrASizeWithoutAPlaceForIt) {
  ASSERT_EQ(Set(kGuid, "kept"), S_OK);
  EXPECT_EQ(holder()->SetPrivateData(kGuid, 4, nullptr), E_INVALIDARG);
  EXPECT_EQ(Get(kGuid), "kept");
  char bytes[8] = {};
  EXPECT_EQ(holder()->GetPrivateData(kGuid, nullptr, bytes), E_INVALIDARG);
}

INSTANTIATE_TEST_SUITE_P(Holders, PrivateDataOn,
                         ::testing::Values(Holder{"Buffer", false}, Holder{"Context", true}),
                         [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
