// ClearUnorderedAccessViewUint on a structured-buffer view writes Values[0]
// into every 32-bit word of the view, as documented for raw and structured
// buffer views (the other three values are not used), in order with the
// dispatches around it.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr UINT kElements = 256;  // four groups of AddIndexCS

struct ClearValues {
  const char* name;
  UINT values[4];  // differing, so using more than Values[0] shows
};

void PrintTo(const ClearValues& values, std::ostream* out) {
  *out << values.name;
}

// What a clear to `first` followed by n runs of AddIndexCS leaves in element i.
Int4 ClearedPlusIndex(UINT first, uint32_t i, uint32_t runs) {
  Int4 expected;
  for (uint32_t c = 0; c < 4; ++c)
    expected[c] = static_cast<int32_t>(first + runs * (c + 1) * i);  // wraps as uint32
  return expected;
}

class Clear : public LayerTest, public ::testing::WithParamInterface<ClearValues> {};

TEST_P(Clear, SetsEveryElementBetweenDispatches) {
  auto buffer = StructuredBuffer(kElements);
  auto view = BufferUav(buffer.Get(), 0, kElements);
  auto shader = Shader(AddIndexCS);
  ASSERT_FALSE(HasFailure());

  // A first clear and dispatch leave other contents behind; the second clear
  // must replace all of them, and the dispatch after it must see the clear.
  const UINT other[4] = {77, 78, 79, 80};
  context()->ClearUnorderedAccessViewUint(view.Get(), other);
  RunWithUav(shader.Get(), view.Get(), kElements / 64);
  context()->ClearUnorderedAccessViewUint(view.Get(), GetParam().values);
  RunWithUav(shader.Get(), view.Get(), kElements / 64);

  const auto elements = ReadBuffer<Int4>(buffer.Get());
  ASSERT_EQ(elements.size(), kElements);
  for (uint32_t i = 0; i < kElements; ++i)
    ASSERT_EQ(elements[i], ClearedPlusIndex(GetParam().values[0], i, 1)) << "element " << i;
}

TEST_P(Clear, TouchesOnlyTheElementsOfItsView) {
  auto buffer = StructuredBuffer(kElements);
  auto wholeView = BufferUav(buffer.Get(), 0, kElements);
  auto middleView = BufferUav(buffer.Get(), 64, 128);  // elements 64 to 191
  ASSERT_FALSE(HasFailure());

  const UINT outside[4] = {5, 6, 7, 8};
  context()->ClearUnorderedAccessViewUint(wholeView.Get(), outside);
  context()->ClearUnorderedAccessViewUint(middleView.Get(), GetParam().values);

  const auto elements = ReadBuffer<Int4>(buffer.Get());
  ASSERT_EQ(elements.size(), kElements);
  for (uint32_t i = 0; i < kElements; ++i) {
    const UINT expected = i >= 64 && i < 192 ? GetParam().values[0] : outside[0];
    ASSERT_EQ(elements[i], ClearedPlusIndex(expected, i, 0)) << "element " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Clear,
    ::testing::Values(ClearValues{"Zero", {0, 1, 2, 3}}, ClearValues{"Small", {1, 2, 3, 4}},
                      ClearValues{"AllBits", {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x12345678}},
                      ClearValues{"SignBit", {0x80000000, 0, 0xFFFFFFFF, 7}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
