// The integration kernels on hand-made grids.
#include <gtest/gtest.h>

#include <cstring>

#include "gpu_frame.h"
#include "lumisk_state.h"
#include "params.h"
#include "test_images.h"

namespace {

constexpr int32_t kUntouched = 77;

// Runs one integration kernel of the state over a grid of `columns` x `rows`
// cells held in `input`, into an output buffer that starts as `output`, and
// returns the output elements (the transposed grid).
std::vector<gpu::Sums> RunIntegration(ORBIQ::KernelId kernel, uint32_t columns, uint32_t rows,
                                      const std::vector<gpu::Sums>& input,
                                      const std::vector<gpu::Sums>& output,
                                      ORBIQ::LUMISK_PRECISION precision) {
  gpu::Frame frame;
  // The resize at the kernel's precision creates it.
  frame.Load(test_images::Black(1, 1), {0, 0}, precision);
  const ORBIQ::LumiskState& state = *frame.desc.state;

  OwnedRef<ID3D11Buffer> in, out;
  OwnedRef<ID3D11UnorderedAccessView> inView, outView;
  gpu::CreateStructuredBuffer(frame.device(), input, in, inView);
  gpu::CreateStructuredBuffer(frame.device(), output, out, outView);

  ID3D11DeviceContext* context = frame.context();
  EXPECT_TRUE(ORBIQ::UploadParams(state, frame.desc, columns, rows));
  context->CSSetConstantBuffers(0, 1, &state.paramsBuffer);
  context->CSSetShader(state.kernels[kernel], nullptr, 0);
  ID3D11UnorderedAccessView* const views[3] = {inView.Get(), outView.Get(), nullptr};
  context->CSSetUnorderedAccessViews(0, 3, views, nullptr);
  context->Dispatch((columns + 63) / 64, 1, 1);

  return gpu::ReadSums(frame.device(), context, out.Get());
}

// Runs the state's 32-bit integration kernel once over a grid of `columns` x
// `rows` and returns the transposed output grid (rows x columns).
std::vector<gpu::Sums> Integrate(bool twice, uint32_t columns, uint32_t rows,
                                 const std::vector<gpu::Sums>& input) {
  return RunIntegration(twice ? ORBIQ::kIntegrateTwiceCS : ORBIQ::kIntegrateOnceCS, columns, rows,
                        input, std::vector<gpu::Sums>(input.size(), {kUntouched}),
                        ORBIQ::LUMISK_PRECISION_32);
}

// Column `column` of a grid holding `deltas` (row, value); other columns hold
// the same deltas scaled by the column number, in every component.
std::vector<gpu::Sums> Grid(uint32_t columns, uint32_t rows,
                            std::initializer_list<std::pair<uint32_t, int32_t>> deltas) {
  std::vector<gpu::Sums> grid(size_t{columns} * rows, gpu::Sums{});
  for (uint32_t x = 0; x < columns; ++x)
    for (const auto& [row, value] : deltas) {
      const int32_t v = value * int32_t(x + 1);
      grid[row * columns + x] = {v, 2 * v, -v, v};
    }
  return grid;
}

void ExpectLines(const std::vector<gpu::Sums>& out, uint32_t columns, uint32_t rows,
                 const std::vector<int32_t>& line) {
  for (uint32_t x = 0; x < columns; ++x) {
    EXPECT_EQ(out[x * rows][0], kUntouched) << "row 0 of line " << x << " is not written";
    for (uint32_t y = 1; y < rows; ++y) {
      const int32_t v = line[y] * int32_t(x + 1);
      EXPECT_EQ(out[x * rows + y], (gpu::Sums{v, 2 * v, -v, v})) << "line " << x << " row " << y;
    }
  }
}

// 70 columns: more than one group of 64 threads.
constexpr uint32_t kColumns = 70;

TEST(Integrate, TwiceTurnsSecondDifferencesIntoATent) {
  const auto out = Integrate(true, kColumns, 10, Grid(kColumns, 10, {{1, 1}, {4, -2}, {7, 1}}));
  ExpectLines(out, kColumns, 10, {0, 1, 2, 3, 2, 1, 0, 0, 0, 0});
}

TEST(Integrate, OnceTurnsFirstDifferencesIntoABox) {
  const auto out = Integrate(false, kColumns, 10, Grid(kColumns, 10, {{2, 1}, {7, -1}}));
  ExpectLines(out, kColumns, 10, {0, 0, 1, 1, 1, 1, 1, 0, 0, 0});
}

TEST(Integrate, SumsIncludeRowZero) {
  const auto out = Integrate(false, kColumns, 6, Grid(kColumns, 6, {{0, 3}, {3, -1}}));
  ExpectLines(out, kColumns, 6, {0, 3, 3, 2, 2, 2});
}

// 64-bit sums: each component a 64-bit integer in two words, added with the
// carry. Every case sends running sums across a word or past the int64 limits.
struct Lines64Case {
  const char* name;
  bool twice;
  std::vector<std::pair<uint32_t, int64_t>> deltas;  // (row, value) of column 0
};

class Integrate64 : public testing::TestWithParam<Lines64Case> {};

// Column x holds the case's deltas times x + 1, and times 1, 3, -1 and 2 in
// the four components, all modulo 2^64.
constexpr int64_t kComponentFactors[4] = {1, 3, -1, 2};

std::vector<gpu::Sums64> DeltaGrid64(uint32_t columns, uint32_t rows, const Lines64Case& c) {
  std::vector<gpu::Sums64> grid(size_t{columns} * rows, gpu::Sums64{});
  for (uint32_t x = 0; x < columns; ++x)
    for (const auto& [row, value] : c.deltas)
      for (int k = 0; k < 4; ++k)
        grid[row * columns + x][k] = static_cast<int64_t>(
            static_cast<uint64_t>(value) * (x + 1) * static_cast<uint64_t>(kComponentFactors[k]));
  return grid;
}

// The running sums of one column, once or twice, modulo 2^64.
std::vector<uint64_t> RunningSums(const std::vector<uint64_t>& column, bool twice) {
  std::vector<uint64_t> sums(column.size());
  uint64_t sum = 0, sumOfSums = 0;
  for (size_t row = 0; row < column.size(); ++row) {
    sum += column[row];
    sumOfSums += sum;
    sums[row] = twice ? sumOfSums : sum;
  }
  return sums;
}

TEST_P(Integrate64, RunningSumsWrapAtTwoTo64) {
  const Lines64Case& c = GetParam();
  constexpr uint32_t kRows = 10;
  const gpu::Sums64 untouched = {kUntouched, -kUntouched, int64_t{kUntouched} << 32, -1};
  const std::vector<gpu::Sums64> input = DeltaGrid64(kColumns, kRows, c);
  const std::vector<gpu::Sums64> out = gpu::Cells64(RunIntegration(
      c.twice ? ORBIQ::kIntegrateTwice64CS : ORBIQ::kIntegrateOnce64CS, kColumns, kRows,
      gpu::Elements64(input), gpu::Elements64(std::vector<gpu::Sums64>(input.size(), untouched)),
      ORBIQ::LUMISK_PRECISION_64));
  ASSERT_EQ(out.size(), input.size());
  for (uint32_t x = 0; x < kColumns; ++x) {
    EXPECT_EQ(out[x * kRows], untouched) << "row 0 of line " << x << " is not written";
    for (int k = 0; k < 4; ++k) {
      std::vector<uint64_t> column(kRows);
      for (uint32_t y = 0; y < kRows; ++y)
        column[y] = static_cast<uint64_t>(input[y * kColumns + x][k]);
      const std::vector<uint64_t> expected = RunningSums(column, c.twice);
      for (uint32_t y = 1; y < kRows; ++y)
        ASSERT_EQ(out[x * kRows + y][k], static_cast<int64_t>(expected[y]))
            << "line " << x << " row " << y << " component " << k;
    }
  }
}

constexpr int64_t kTwoTo32 = int64_t{1} << 32;

INSTANTIATE_TEST_SUITE_P(
    Sums, Integrate64,
    testing::Values(
        // Low words that overflow one add after another, then a delta that
        // takes the sum back below 2^32.
        Lines64Case{"OnceCarriesOutOfTheLowWord",
                    false,
                    {{1, kTwoTo32 - 1}, {2, kTwoTo32 - 1}, {3, 2}, {5, -(2 * kTwoTo32)}}},
        Lines64Case{"OnceBorrowsThroughNegativeDeltas",
                    false,
                    {{1, 1}, {2, -2}, {3, -(int64_t{1} << 40)}, {4, (int64_t{1} << 40) + 1}}},
        // -1 is all ones: adding 1 carries through both words to 0; then
        // past the largest int64 to the smallest.
        Lines64Case{
            "OnceCarriesThroughAllSixtyFourBits", false, {{1, -1}, {2, 1}, {3, INT64_MAX}, {4, 1}}},
        Lines64Case{"OnceIncludesRowZero", false, {{0, kTwoTo32 + 3}, {3, -kTwoTo32}}},
        // A tent of V, 2V, 3V with a full low word in V: both running sums carry.
        Lines64Case{"TwiceCarriesInBothSums",
                    true,
                    {{1, kTwoTo32 - 1}, {4, -2 * (kTwoTo32 - 1)}, {7, kTwoTo32 - 1}}},
        // A tent whose peak passes 2^63 and wraps to negative values.
        Lines64Case{"TwiceWrapsPastTheInt64Limits",
                    true,
                    {{1, int64_t{3} << 60}, {3, -(int64_t{3} << 61)}, {5, int64_t{3} << 60}}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

}  // namespace
