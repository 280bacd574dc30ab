// The CPU engine's plan against what its steps and tiles must give, checked
// from ReachOf, the one statement of where a unit's deltas land: every image
// row spread in one step only, before any row its units reach is summed, into
// a ring that holds those rows with the two steps above; tiles that hold
// their units' reach, and in the shared ring tiles of one phase that never
// meet; lines shared out whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cpu_plan.h"

namespace {

using ORBIQ::cpu::Plan;
using ORBIQ::cpu::PlanInputs;
using ORBIQ::cpu::Rows;
using ORBIQ::cpu::Spreading;

struct PlanCase {
  const char* name;
  int width, height, maxRadius, threads;
  bool layered, blocks;
  size_t cellBytes;
  int stepRows;
};

class PlanTest : public testing::TestWithParam<PlanCase> {
 protected:
  static Plan Make(const PlanCase& c) {
    PlanInputs inputs;
    inputs.width = c.width;
    inputs.height = c.height;
    inputs.maxRadius = c.maxRadius;
    inputs.layered = c.layered;
    inputs.blocks = c.blocks;
    inputs.threads = c.threads;
    inputs.columnBytes = 96;
    inputs.cellBytes = c.cellBytes;
    inputs.stepRows = c.stepRows;
    return Plan(inputs);
  }
};

TEST_P(PlanTest, SpreadsEveryRowOnceBeforeTheRowsItReachesAreSummed) {
  const PlanCase& c = GetParam();
  const Plan plan = Make(c);
  const Rows kept = plan.kept();
  int next = 0;
  for (int step = 0; step < plan.steps(); ++step) {
    const Rows units = plan.SourceRowsOf(step);
    ASSERT_EQ(units.begin, next) << "step " << step;
    if (c.blocks && units.end < c.height) {
      EXPECT_EQ(units.end % 2, 0) << "step " << step;
    }
    next = std::max(next, units.end);
    // The ring holds the rows of the two steps above and every row reached.
    const int oldest = plan.Step(std::max(0, step - 2)).begin;
    for (int y = units.begin; y < units.end; ++y) {
      const Rows reach = plan.ReachOf(0, y, c.maxRadius).rows;
      if (step > 0) {
        EXPECT_GE(reach.begin, plan.Step(step).begin) << "row " << y;
      }
      EXPECT_LE(std::min(kept.end, reach.end) - oldest, plan.ringRows()) << "row " << y;
    }
    // Rows not yet spread reach only below the step.
    if (units.end < c.height) {
      EXPECT_GE(plan.ReachOf(0, units.end, c.maxRadius).rows.begin, plan.Step(step).end)
          << "step " << step;
    }
  }
  EXPECT_EQ(next, c.height);
  EXPECT_EQ(plan.Step(plan.steps() - 1).end, kept.end);
}

TEST_P(PlanTest, TilesHoldTheirReachAndThoseOfAPhaseNeverMeet) {
  const PlanCase& c = GetParam();
  const Plan plan = Make(c);
  const int width = plan.gridWidth();
  int next = 0;
  std::vector<int> covered(size_t(width), 0);
  for (int t = 0; t < plan.tiles(); ++t) {
    const Rows source = plan.TileSourceColumns(t), cells = plan.TileColumns(t);
    EXPECT_EQ(source.begin, next) << "tile " << t;
    next = source.end;
    for (int x = source.begin; x < source.end; ++x) {
      const Rows reach = plan.ReachOf(x, 0, c.maxRadius).columns;
      EXPECT_LE(cells.begin, std::max(0, reach.begin)) << "tile " << t << " column " << x;
      EXPECT_GE(cells.end, std::min(width, reach.end)) << "tile " << t << " column " << x;
    }
    for (int x = std::max(0, cells.begin); x < std::min(width, cells.end); ++x)
      ++covered[size_t(x)];
    if (plan.spreading() == Spreading::kSharedRing && t + 2 < plan.tiles()) {
      EXPECT_LE(cells.end, plan.TileColumns(t + 2).begin) << "tiles " << t << " and " << t + 2;
    }
  }
  EXPECT_EQ(next, c.width);
  for (int x = 0; x < width; ++x) EXPECT_GT(covered[size_t(x)], 0) << "column " << x;
  // Every thread spreads at most one tile a phase, and every tile is spread.
  std::vector<int> spread(size_t(plan.tiles()), 0);
  for (int k = 0; k < c.threads; ++k)
    for (int phase = 0; phase < plan.phases(); ++phase)
      if (plan.TileOf(k, phase) >= 0) ++spread[size_t(plan.TileOf(k, phase))];
  for (int t = 0; t < plan.tiles(); ++t) EXPECT_EQ(spread[size_t(t)], 1) << "tile " << t;
  // The threads' lines take every column once.
  int column = 0;
  for (int k = 0; k < c.threads; ++k) {
    EXPECT_EQ(plan.LineColumnsOf(k).begin, column) << "thread " << k;
    column = std::max(column, plan.LineColumnsOf(k).end);
  }
  EXPECT_EQ(column, width);
  // Each tile zeroes its own cells, or in the shared ring its share of them.
  int zeroed = plan.ringColumns().begin;
  for (int t = 0; t < plan.tiles(); ++t) {
    const Rows columns = plan.TileZeroedColumns(t);
    if (plan.spreading() == Spreading::kPrivateTiles) {
      EXPECT_EQ(columns.begin, plan.TileColumns(t).begin) << "tile " << t;
      EXPECT_EQ(columns.end, plan.TileColumns(t).end) << "tile " << t;
    } else {
      EXPECT_EQ(columns.begin, zeroed) << "tile " << t;
      zeroed = columns.end;
    }
  }
  if (plan.spreading() == Spreading::kSharedRing) {
    EXPECT_EQ(zeroed, plan.ringColumns().end);
  }
}

TEST_P(PlanTest, CellsStayWithinTheirBytesWhereTheFrameAllows) {
  const PlanCase& c = GetParam();
  const Plan plan = Make(c);
  if (c.stepRows == 0 && c.cellBytes > (size_t{64} << 20)) {
    EXPECT_LE(plan.cellBytes(), c.cellBytes) << plan.stepRows() << " rows a step";
  }
  EXPECT_GE(plan.stepRows(), 1);
  EXPECT_LE(plan.ringRows(), plan.kept().size());
}

INSTANTIATE_TEST_SUITE_P(
    Frames, PlanTest,
    testing::Values(
        PlanCase{"HdOnFifteenThreads", 1920, 1080, 64, 15, false, false, size_t{88} << 20, 0},
        PlanCase{"UhdOnFifteenThreads", 4096, 2160, 64, 15, false, false, size_t{88} << 20, 0},
        PlanCase{"HdInFieldsOfBlocks", 1920, 1080, 64, 15, true, true, size_t{88} << 20, 0},
        PlanCase{"OneRowOnSixtyFourThreads", 16384, 1, 64, 64, false, false, size_t{88} << 20, 0},
        PlanCase{"ShortInFields", 300, 7, 9, 4, true, false, size_t{88} << 20, 0},
        PlanCase{"ARowAStepAndNoBytes", 37, 23, 9, 7, true, true, 1, 1},
        PlanCase{"WideSharedInFewBytes", 230, 17, 5, 7, false, true, 1, 2},
        PlanCase{"TallOddBlocks", 5, 61, 6, 3, true, true, size_t{88} << 20, 2},
        PlanCase{"OnePixel", 1, 1, 2, 2, true, true, size_t{88} << 20, 0}),
    [](const testing::TestParamInfo<PlanCase>& param) { return std::string(param.param.name); });

}  // namespace
