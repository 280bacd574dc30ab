// The CPU engine's sums along general lines: edges on grids whose lines run
// at fractional and steep slopes, offered step by step to the sinks of
// tiles, into cells of their own that overlap or into one shared ring, folded
// above the kept rows and dropped below them, past the grid's sides where a
// steep line's end lies; summed along the lines and the rows, against every
// cell's sum worked out directly on a grid whose lines wrap at its sides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cpu_plan.h"
#include "cpu_sink.h"
#include "cpu_sweep.h"

namespace {

using ORBIQ::cpu::Cells64;
using ORBIQ::cpu::Rows;
using Word = uint64_t;
constexpr int kLanes = 4;

struct Edge {
  int slot, x0, row0, x1, row1;
  Word value;
};

// The column at which the line through column x at image row 0 passes image
// row y, for a slope in 2^-16 of a column a row: rounded to nearest, halves up.
int64_t ColumnAt(int32_t slope, int64_t y) {
  return static_cast<int64_t>(std::floor(double(slope) * double(y) / 65536.0 + 0.5));
}

ORBIQ::Integration IntegrationOf(const std::vector<int32_t>& slopes, int lineOrder, int rowOrder) {
  ORBIQ::Integration integration{};
  integration.grids = int(slopes.size());
  for (size_t g = 0; g < slopes.size(); ++g) integration.lines[g] = slopes[g];
  integration.lineOrder = lineOrder;
  integration.rowOrder = rowOrder;
  return integration;
}

// A frame's grid in tiles' cells: each tile's columns, in cells of its own
// or views of one ring, and its folded sums; the cells summed step by step.
class Sweep {
 public:
  Sweep(const ORBIQ::cpu::Layout& layout, const std::vector<Rows>& tileColumns, bool shared,
        Rows kept, int stepRows, int ringRows)
      : layout_(layout), kept_(kept), stepRows_(stepRows), ringRows_(ringRows) {
    Rows all = tileColumns[0];
    for (const Rows& columns : tileColumns)
      all = {std::min(all.begin, columns.begin), std::max(all.end, columns.end)};
    const auto ringOf = [&](Rows columns) {
      ORBIQ::cpu::CellRing<Word> ring;
      ring.columns = columns;
      ring.slotWords = size_t(columns.size()) * kLanes;
      ring.rowWords = size_t(layout.slots) * ring.slotWords;
      memory_.emplace_back(size_t(ringRows) * ring.rowWords, Word{0});
      ring.cells = memory_.back().data();
      return ring;
    };
    memory_.reserve(tileColumns.size() + 1);
    if (shared) rings_.push_back(ringOf(all));
    for (const Rows& columns : tileColumns) {
      ORBIQ::cpu::TileCells<Word> tile;
      if (shared) {
        tile.ring = rings_[0];
        tile.ring.columns = columns;
        tile.ring.cells += size_t(columns.begin - all.begin) * kLanes;
      } else {
        rings_.push_back(ringOf(columns));
        tile.ring = rings_.back();
      }
      tiles_.push_back(tile);
    }
    const size_t lineWords = ORBIQ::cpu::LineStateWords(layout);
    folded_.assign(tiles_.size() * lineWords, 0);
    for (size_t t = 0; t < tiles_.size(); ++t)
      for (int s = 0; s < layout.slots; ++s) {
        tiles_[t].foldedLines[s] =
            ORBIQ::cpu::FoldedLinesOf(layout, s, tiles_[t].ring.columns, kept.begin);
        tiles_[t].folded[s] =
            folded_.data() + t * lineWords + ORBIQ::cpu::LineStateOffset(layout, s);
      }
    state_.assign(lineWords, 0);
    sums_.assign(size_t(stepRows) * layout.slots * layout.RowWords(), 0);
  }

  // Offers each edge, by the tile that holds it, in the step of its first
  // row (the first step for rows above the kept ones); sums every step on
  // two threads' shares of the lines, the second's wrapping past the width;
  // keeps each kept row's line sums and its sums along the row.
  void Run(const std::vector<Edge>& edges, const std::vector<int>& tileOf, int rowOrder) {
    const int width = layout_.gridWidth;
    for (int step = 0; kept_.begin + step * stepRows_ < kept_.end; ++step) {
      const int begin = kept_.begin + step * stepRows_;
      const Rows rows = {begin, std::min(kept_.end, begin + stepRows_)};
      const ORBIQ::cpu::RingWindow window = {rows.begin,
                                             std::min(kept_.end, rows.begin + ringRows_),
                                             (rows.begin - kept_.begin) % ringRows_, ringRows_};
      for (size_t t = 0; t < tiles_.size(); ++t) {
        ORBIQ::cpu::Sink<Cells64> sink(layout_, 1, 1.0f, tiles_[t], window, step == 0);
        for (size_t i = 0; i < edges.size(); ++i) {
          const Edge& e = edges[i];
          if (tileOf[i] != int(t) || std::max(kept_.begin, e.row0) < rows.begin ||
              std::max(kept_.begin, e.row0) >= rows.end)
            continue;
          ORBIQ::cpu::Value<Cells64> value;
          for (int lane = 0; lane < kLanes; ++lane) value.channels[lane] = e.value * Word(lane + 1);
          sink.AddEdge(e.slot, e.x0, e.row0, e.x1, e.row1, value);
        }
      }
      Rows lines[2][ORBIQ::cpu::kMostSlots];
      for (int s = 0; s < layout_.slots; ++s) {
        lines[0][s] = {5, 5 + width / 3};
        lines[1][s] = {5 + width / 3, 5 + width};
      }
      const ORBIQ::cpu::RingWindow summed = {rows.begin, rows.end, window.first, ringRows_};
      for (const auto& share : lines) {
        if (step == 0) ORBIQ::cpu::AddFolded<Word>(layout_, tiles_, share, state_.data());
        ORBIQ::cpu::SumAlongLines<Word>(layout_, rings_, summed, share, state_.data(),
                                        sums_.data());
      }
      for (const ORBIQ::cpu::CellRing<Word>& ring : rings_)
        ORBIQ::cpu::ZeroRows(ring, summed, ring.columns, layout_.slots, kLanes);
      for (int row = rows.begin; row < rows.end; ++row) {
        Word* sums = sums_.data() + size_t(row - rows.begin) * layout_.slots * layout_.RowWords();
        lineSums.emplace_back(sums, sums + layout_.slots * layout_.RowWords());
        ORBIQ::cpu::SumAlongRow<Cells64>(layout_, rowOrder, sums);
        rowSums.emplace_back(sums, sums + layout_.RowWords());
      }
    }
  }

  // Whether every cell and folded sum is zero again, for the next frame.
  bool AllZero() const {
    for (const std::vector<Word>& cells : memory_)
      for (Word word : cells)
        if (word != 0) return false;
    for (Word word : folded_)
      if (word != 0) return false;
    return true;
  }

  std::vector<std::vector<Word>> lineSums, rowSums;  // of each kept row

 private:
  ORBIQ::cpu::Layout layout_;
  Rows kept_;
  int stepRows_, ringRows_;
  std::vector<std::vector<Word>> memory_;
  std::vector<ORBIQ::cpu::CellRing<Word>> rings_;
  std::vector<ORBIQ::cpu::TileCells<Word>> tiles_;
  std::vector<Word> folded_, state_, sums_;
};

// Directly: a delta counts at a cell of its slot on the same line at or below
// its row, once a row from its own down for sums of order 2; lines wrap at
// the grid's sides. Counts the cells whose line or row sums differ.
int WrongCells(const Sweep& sweep, const std::vector<Edge>& edges,
               const std::vector<int32_t>& slopes, const ORBIQ::cpu::Layout& layout, Rows kept,
               int lineOrder, int rowOrder) {
  const int width = layout.gridWidth;
  const auto lineOf = [&](int slot, int x, int row) {
    const int64_t column = x - ColumnAt(slopes[size_t(slot) % slopes.size()], row - layout.padding);
    return ((column % width) + width) % width;
  };
  const auto deltaAt = [&](int slot, int x, int row) {
    Word sum = 0;
    for (const Edge& e : edges) {
      if (e.slot != slot) continue;
      for (const auto& [ex, erow, sign] :
           {std::tuple{e.x0, e.row0, Word{1}}, std::tuple{e.x1, e.row1, ~Word{0}}}) {
        if (erow > row || erow >= kept.end || lineOf(slot, ex, erow) != lineOf(slot, x, row))
          continue;
        sum += sign * e.value * (lineOrder == 2 ? Word(row - erow + 1) : Word{1});
      }
    }
    return sum;
  };
  int wrong = 0;
  for (int row = kept.begin; row < kept.end; ++row) {
    const size_t r = size_t(row - kept.begin);
    Word across = 0, acrossTwice = 0;
    for (int x = 0; x < width; ++x) {
      Word column = 0;
      for (int s = 0; s < layout.slots; ++s) {
        const Word expected = deltaAt(s, x, row);
        column += expected;
        const Word got = sweep.lineSums[r][size_t(s) * layout.RowWords() + size_t(x) * kLanes + 2];
        if (got != expected * 3 && ++wrong < 5)
          ADD_FAILURE() << "line sum of slot " << s << " at (" << x << ", " << row << ")";
      }
      across += column;
      acrossTwice += across;
      const Word expected = rowOrder == 2 ? acrossTwice : across;
      if (sweep.rowSums[r][size_t(x) * kLanes + 1] != expected * 2 && ++wrong < 5)
        ADD_FAILURE() << "row sum at (" << x << ", " << row << ")";
    }
  }
  return wrong;
}

struct LinesCase {
  const char* name;
  std::vector<int32_t> slopes;  // a footprint's grids
  int lineOrder, rowOrder;
  int tiles;
  bool shared;  // the tiles' cells one ring, or each tile's its own
  int stepRows;
  int pastTheSides;  // columns the first and last tiles hold beyond the grid's sides
};

class SweepOfGeneralLines : public testing::TestWithParam<LinesCase> {};

TEST_P(SweepOfGeneralLines, EqualsEveryCellsSumWorkedOutDirectly) {
  const LinesCase& c = GetParam();
  constexpr int kWidth = 31, kPadding = 4, kGridHeight = 27;
  const ORBIQ::cpu::Layout layout = ORBIQ::cpu::LayoutFor(
      IntegrationOf(c.slopes, c.lineOrder, c.rowOrder), false, kWidth, kPadding, kLanes);
  // Rows 6 to 20 kept: deltas above fold, deltas below drop.
  const Rows kept = {6, 21};

  // Tiles that overlap, as the engine's do; every column in at least one,
  // and the first and last past the grid's sides.
  std::vector<Rows> columns;
  for (int t = 0; t < c.tiles; ++t)
    columns.push_back({t == 0 ? -c.pastTheSides : std::max(0, t * kWidth / c.tiles - 5),
                       t == c.tiles - 1 ? kWidth + c.pastTheSides
                                        : std::min(kWidth, (t + 1) * kWidth / c.tiles + 5)});
  std::mt19937 random(7);
  std::vector<Edge> edges;
  std::vector<int> tileOf;
  for (int i = 0; i < 400; ++i) {
    const int t = int(random() % c.tiles);
    const auto column = [&] {
      return columns[size_t(t)].begin + int(random() % columns[size_t(t)].size());
    };
    const int row0 = int(random() % kGridHeight), row1 = row0 + int(random() % 9);
    edges.push_back({int(random() % layout.slots), column(), row0, column(),
                     std::min(row1, kGridHeight - 1), Word(random()) << (random() % 40)});
    tileOf.push_back(t);
  }

  // A ring of the step's rows and as many as an edge spans below them.
  Sweep sweep(layout, columns, c.shared, kept, c.stepRows, c.stepRows + 9);
  sweep.Run(edges, tileOf, c.rowOrder);
  EXPECT_EQ(WrongCells(sweep, edges, c.slopes, layout, kept, c.lineOrder, c.rowOrder), 0);
  // The sums leave every cell and folded sum zero for the next frame.
  EXPECT_TRUE(sweep.AllZero());
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, SweepOfGeneralLines,
    testing::Values(
        LinesCase{"TenGridsOfAPolygon",
                  {0, 23849, -23849, 54984, -54984, 113512, -113512, 371650, -371650, 1 << 16},
                  1,
                  1,
                  3,
                  false,
                  4,
                  0},
        LinesCase{"ThreeGridsInOneRowSteps", {0, 1 << 16, -(1 << 16)}, 1, 1, 2, false, 1, 0},
        LinesCase{"FractionalSlopesSummedTwice", {21000, -47000}, 2, 2, 4, false, 6, 0},
        LinesCase{"OneTileOneStep", {0, 7, -30000, 90000, 65535}, 1, 2, 1, false, 15, 0},
        LinesCase{"OneSharedRing", {0, 1 << 16, -(1 << 16), 200000}, 1, 1, 4, true, 3, 0},
        LinesCase{"SteepLinesPastTheSides", {300000, -300000, 0}, 1, 1, 3, false, 5, 20},
        LinesCase{"SteepLinesPastTheSidesSharedAndTwice", {250000, -190000}, 2, 2, 3, true, 2, 25}),
    [](const testing::TestParamInfo<LinesCase>& param) { return param.param.name; });

// A steep line's edges from pixels at the image's right side whose ends lie
// up to the plan's columns past the grid's side, and a left-moving line's
// past the left side, in the tiles the plan makes: the ends wrap onto the
// grid's other side, where the kernels' lines do; an end past even that is
// dropped, and nothing is written outside the cells. With the columns its
// own slope takes past the side, and with the most any line takes.
TEST(SteepLines, EndDeltasPastTheGridsSidesWrapAsTheKernelsLinesDo) {
  const std::vector<int32_t> slopes = {5 << 16, -(5 << 16)};  // five columns a row
  constexpr int kRadius = 6, kWidth = 200, kHeight = 80,
                kOwnPast = ORBIQ::cpu::ColumnsPastTheSide(5 << 16),
                kMostPast = ORBIQ::cpu::kMostColumnsPastTheSide;
  for (int threads : {1, 3})
    for (int margin : {kOwnPast, kMostPast}) {
      ORBIQ::cpu::PlanInputs inputs;
      inputs.width = kWidth;
      inputs.height = kHeight;
      inputs.maxRadius = kRadius;
      inputs.pastRight = inputs.pastLeft = margin;
      inputs.threads = threads;
      inputs.columnBytes = 2 * kLanes * sizeof(Word);
      inputs.cellBytes = size_t{1} << 30;
      const ORBIQ::cpu::Plan plan(inputs);
      const int width = plan.gridWidth(), padding = plan.padding();
      std::vector<Rows> columns;
      for (int t = 0; t < plan.tiles(); ++t) columns.push_back(plan.TileColumns(t));
      ASSERT_EQ(columns.front().begin, -margin);
      ASSERT_EQ(columns.back().end, width + margin);
      const ORBIQ::cpu::Layout layout =
          ORBIQ::cpu::LayoutFor(IntegrationOf(slopes, 1, 1), false, width, padding, kLanes);

      // Edges from the grid's last columns along the right-moving line, and
      // from its first along the left-moving one, whose ends lie 1 to 200
      // columns past the side, some beyond the cells.
      std::vector<Edge> edges, expected;
      std::vector<int> tileOf;
      for (int slot : {0, 1})
        for (int past : {1, kOwnPast, 60, kMostPast, 200}) {
          const int length = (past + 4) / 5, x1 = slot == 0 ? width - 1 + past : -past;
          const int x0 = slot == 0 ? x1 - 5 * length : x1 + 5 * length;
          const int row0 = padding + 5 + past % 7;
          const Edge edge = {slot, x0, row0, x1, row0 + length, Word(past) << 20};
          edges.push_back(edge);
          tileOf.push_back(slot == 0 ? plan.tiles() - 1 : 0);
          // The end the cells cannot hold is dropped: below the kept rows here.
          expected.push_back(
              past <= margin ? edge : Edge{slot, x0, row0, x0, plan.kept().end, edge.value});
        }
      Sweep sweep(layout, columns, false, plan.kept(), 4, plan.kept().size());
      sweep.Run(edges, tileOf, 1);
      EXPECT_EQ(WrongCells(sweep, expected, slopes, layout, plan.kept(), 1, 1), 0)
          << threads << " threads, " << margin << " columns past";
      EXPECT_TRUE(sweep.AllZero());
    }
}

}  // namespace
