// Many threads' atomic additions on one element add up exactly, wrapping like
// 32-bit integers, and later dispatches add on top of earlier ones.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr uint64_t kThreads = 512 * 512;  // 64 x 64 groups of 8 x 8 threads

// What one dispatch of AtomicSumCS adds, from the closed forms of the sums of
// 1, i, i^2 and -3 over every thread index i, reduced modulo 2^32.
Int4 SumsOfDispatches(uint64_t dispatches) {
  const uint64_t n = kThreads;
  const uint64_t sumIndex = n * (n - 1) / 2;
  const uint64_t sumSquares = n * (n - 1) * (2 * n - 1) / 6;  // 2^55 at most
  const auto wrap = [&](uint64_t perDispatch) {
    return static_cast<int32_t>(static_cast<uint32_t>(perDispatch * dispatches));
  };
  return {wrap(n), wrap(sumIndex), wrap(sumSquares), wrap(static_cast<uint64_t>(-3) * n)};
}

class AtomicSum : public LayerTest, public ::testing::WithParamInterface<uint32_t> {};

TEST_P(AtomicSum, EqualsClosedFormWithWrapAround) {
  const uint32_t dispatches = GetParam();
  auto sums = StructuredBuffer(4);
  auto view = BufferUav(sums.Get(), 0, 4);
  auto shader = Shader(AtomicSumCS);
  ASSERT_FALSE(HasFailure());

  const UINT zero[4] = {0, 0, 0, 0};
  context()->ClearUnorderedAccessViewUint(view.Get(), zero);
  for (uint32_t i = 0; i < dispatches; ++i) RunWithUav(shader.Get(), view.Get(), 64, 64);

  const auto elements = ReadBuffer<Int4>(sums.Get());
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0], SumsOfDispatches(dispatches));
  // The neighbours of the element every thread adds to are left alone.
  for (size_t i = 1; i < elements.size(); ++i) EXPECT_EQ(elements[i], (Int4{0, 0, 0, 0})) << i;
}

INSTANTIATE_TEST_SUITE_P(Dispatches, AtomicSum, ::testing::Values(1u, 3u));

}  // namespace
