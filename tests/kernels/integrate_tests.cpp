// The integration kernels on hand-made grids.
#include <gtest/gtest.h>

#include <cstring>

#include "gpu_frame.h"
#include "lumisk_state.h"
#include "params.h"
#include "test_images.h"

namespace {

constexpr int32_t kUntouched = 77;

// Runs the state's integration kernel once over a grid of `columns` x `rows`
// and returns the transposed output grid (rows x columns).
std::vector<gpu::Sums> Integrate(bool twice, uint32_t columns, uint32_t rows,
                                 const std::vector<gpu::Sums>& input) {
  gpu::Frame frame;
  frame.Load(test_images::Black(1, 1), {0, 0});
  const ORBIQ::LumiskState& state = *frame.desc.state;

  OwnedRef<ID3D11Buffer> in, out;
  OwnedRef<ID3D11UnorderedAccessView> inView, outView;
  gpu::CreateStructuredBuffer(frame.device(), input, in, inView);
  gpu::CreateStructuredBuffer(frame.device(), std::vector<gpu::Sums>(input.size(), {kUntouched}),
                              out, outView);

  ID3D11DeviceContext* context = frame.context();
  EXPECT_TRUE(ORBIQ::UploadParams(state, frame.desc, columns, rows));
  context->CSSetConstantBuffers(0, 1, &state.paramsBuffer);
  context->CSSetShader(
      twice ? state.kernels[ORBIQ::kIntegrateTwiceCS] : state.kernels[ORBIQ::kIntegrateOnceCS],
      nullptr, 0);
  ID3D11UnorderedAccessView* const views[3] = {inView.Get(), outView.Get(), nullptr};
  context->CSSetUnorderedAccessViews(0, 3, views, nullptr);
  context->Dispatch((columns + 63) / 64, 1, 1);

  return gpu::ReadSums(frame.device(), context, out.Get());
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

}  // namespace
