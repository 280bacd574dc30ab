// ClearUnorderedAccessViewUint sets every element of a structured-buffer view
// to the four values, in order with the dispatches around it.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr UINT kElements = 256;  // four groups of AddIndexCS

struct ClearValues {
  const char* name;
  UINT values[4];
};

class Clear : public LayerTest, public ::testing::WithParamInterface<ClearValues> {
 protected:
  // What AddIndexCS leaves in element i after a clear to `values`; i = 0 is
  // the clear itself.
  static Int4 ClearedPlusIndex(const UINT (&values)[4], uint32_t i) {
    Int4 expected;
    for (uint32_t c = 0; c < 4; ++c)
      expected[c] = static_cast<int32_t>(values[c] + (c + 1) * i);  // wraps as uint32
    return expected;
  }
  static Int4 Cleared(const UINT (&values)[4]) { return ClearedPlusIndex(values, 0); }
};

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
    ASSERT_EQ(elements[i], ClearedPlusIndex(GetParam().values, i)) << "element " << i;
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
  const UINT(&inside)[4] = GetParam().values;
  for (uint32_t i = 0; i < kElements; ++i) {
    const UINT(&expected)[4] = i >= 64 && i < 192 ? inside : outside;
    ASSERT_EQ(elements[i], Cleared(expected)) << "element " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Values, Clear,
    ::testing::Values(ClearValues{"Zero", {0, 0, 0, 0}}, ClearValues{"Small", {1, 2, 3, 4}},
                      ClearValues{"SignAndLimits",
                                  {0xFFFFFFFF, 0x80000000, 0x7FFFFFFF, 0x12345678}}),
    [](const auto& caseInfo) { return caseInfo.param.name; });

}  // namespace
