// The CPU engine's sums along general lines: edges on grids whose lines run
// at fractional slopes, offered to the sinks of overlapping tiles stripe by
// stripe, folded above the kept rows and dropped below them, summed along the
// lines and the rows; against every cell's sum worked out directly.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "cpu_sink.h"
#include "cpu_sweep.h"

namespace {

using ORBIQ::cpu::Cells64;
using Word = uint64_t;

struct Edge {
  int slot, x0, row0, x1, row1;
  Word value;
};

// The column at which the line through column x at image row 0 passes image
// row y, for a slope in 2^-16 of a column a row: rounded to nearest, halves up.
int64_t ColumnAt(int32_t slope, int64_t y) {
  return static_cast<int64_t>(std::floor(double(slope) * double(y) / 65536.0 + 0.5));
}

struct LinesCase {
  const char* name;
  std::vector<int32_t> slopes;  // a footprint's grids
  int lineOrder, rowOrder;
  int tiles;
  int stripeRows;
};

class SweepOfGeneralLines : public testing::TestWithParam<LinesCase> {};

TEST_P(SweepOfGeneralLines, EqualsEveryCellsSumWorkedOutDirectly) {
  const LinesCase& c = GetParam();
  ORBIQ::Integration integration{};
  integration.grids = int(c.slopes.size());
  for (size_t g = 0; g < c.slopes.size(); ++g) integration.lines[g] = c.slopes[g];
  integration.lineOrder = c.lineOrder;
  integration.rowOrder = c.rowOrder;
  constexpr int kWidth = 31, kPadding = 4, kGridHeight = 27, kLanes = 4;
  const ORBIQ::cpu::Layout layout =
      ORBIQ::cpu::LayoutFor(integration, false, kWidth, kPadding, kLanes);
  // Rows 6 to 20 kept: deltas above fold, deltas below drop.
  const ORBIQ::cpu::Rows kept = {6, 21};

  // Tiles that overlap, as the engine's do; every column in at least one.
  std::vector<ORBIQ::cpu::Rows> columns;
  for (int t = 0; t < c.tiles; ++t)
    columns.push_back(
        {std::max(0, t * kWidth / c.tiles - 5), std::min(kWidth, (t + 1) * kWidth / c.tiles + 5)});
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

  // Each tile's cells for a stripe and its folded sums, over every line.
  const size_t lineWords = ORBIQ::cpu::LineStateWords(layout);
  std::vector<std::vector<Word>> memory;
  std::vector<ORBIQ::cpu::TileCells<Word>> tiles(size_t(c.tiles));
  for (int t = 0; t < c.tiles; ++t) {
    ORBIQ::cpu::TileCells<Word>& tile = tiles[size_t(t)];
    tile.columns = columns[size_t(t)];
    const size_t cells = size_t(c.stripeRows) * layout.slots * tile.columns.size() * kLanes;
    memory.emplace_back(cells + lineWords, Word{0});
    tile.cells = memory.back().data();
    for (int s = 0; s < layout.slots; ++s) {
      tile.foldedLines[s] = ORBIQ::cpu::FoldedLinesOf(layout, s, tile.columns, kept.begin);
      tile.folded[s] = tile.cells + cells + ORBIQ::cpu::LineStateOffset(layout, s);
    }
  }

  std::vector<Word> state(lineWords, 0),
      sums(size_t(c.stripeRows) * layout.slots * layout.RowWords());
  // Line sums and row sums of every kept row, as the sweep leaves them.
  std::vector<std::vector<Word>> lineSums, rowSums;
  for (int begin = kept.begin; begin < kept.end; begin += c.stripeRows) {
    const ORBIQ::cpu::Rows stripe = {begin, std::min(kept.end, begin + c.stripeRows)};
    for (int t = 0; t < c.tiles; ++t) {
      ORBIQ::cpu::Sink<Cells64> sink(layout, 1, 1.0f, tiles[size_t(t)], stripe,
                                     begin == kept.begin);
      for (size_t i = 0; i < edges.size(); ++i) {
        if (tileOf[i] != t) continue;
        const Edge& e = edges[i];
        ORBIQ::cpu::Value<Cells64> value;
        for (int lane = 0; lane < kLanes; ++lane) value.channels[lane] = e.value * Word(lane + 1);
        sink.AddEdge(e.slot, e.x0, e.row0, e.x1, e.row1, value);
      }
    }
    // Two threads' shares of the lines, the second's wrapping past the width.
    ORBIQ::cpu::Rows lines[2][ORBIQ::cpu::kMostSlots];
    for (int s = 0; s < layout.slots; ++s) {
      lines[0][s] = {5, 5 + kWidth / 3};
      lines[1][s] = {5 + kWidth / 3, 5 + kWidth};
    }
    for (const auto& share : lines) {
      if (begin == kept.begin) ORBIQ::cpu::AddFolded<Word>(layout, tiles, share, state.data());
      ORBIQ::cpu::SumAlongLines<Word>(layout, tiles, stripe, share, state.data(), sums.data());
    }
    for (int row = stripe.begin; row < stripe.end; ++row) {
      Word* summed = sums.data() + size_t(row - stripe.begin) * layout.slots * layout.RowWords();
      lineSums.emplace_back(summed, summed + layout.slots * layout.RowWords());
      ORBIQ::cpu::SumAlongRow<Cells64>(layout, c.rowOrder, summed);
      rowSums.emplace_back(summed, summed + layout.RowWords());
    }
  }

  // Directly: a delta counts at a cell of its slot on the same line at or
  // below its row, once a row from its own down for sums of order 2.
  const auto lineOf = [&](int slot, int x, int row) {
    const int64_t column = x - ColumnAt(c.slopes[size_t(slot)], row - kPadding);
    return ((column % kWidth) + kWidth) % kWidth;
  };
  const auto deltaAt = [&](int slot, int x, int row) {
    Word sum = 0;
    for (const Edge& e : edges) {
      if (e.slot != slot) continue;
      for (const auto& [ex, erow, sign] :
           {std::tuple{e.x0, e.row0, Word{1}}, std::tuple{e.x1, e.row1, ~Word{0}}}) {
        if (erow > row || lineOf(slot, ex, erow) != lineOf(slot, x, row)) continue;
        sum += sign * e.value * (c.lineOrder == 2 ? Word(row - erow + 1) : Word{1});
      }
    }
    return sum;
  };
  int wrong = 0;
  for (int row = kept.begin; row < kept.end; ++row) {
    const size_t r = size_t(row - kept.begin);
    Word across = 0, acrossTwice = 0;
    for (int x = 0; x < kWidth; ++x) {
      Word column = 0;
      for (int s = 0; s < layout.slots; ++s) {
        const Word expected = deltaAt(s, x, row);
        column += expected;
        const Word got = lineSums[r][size_t(s) * layout.RowWords() + size_t(x) * kLanes + 2];
        if (got != expected * 3 && ++wrong < 5)
          ADD_FAILURE() << "line sum of slot " << s << " at (" << x << ", " << row << ")";
      }
      across += column;
      acrossTwice += across;
      const Word expected = c.rowOrder == 2 ? acrossTwice : across;
      if (rowSums[r][size_t(x) * kLanes + 1] != expected * 2 && ++wrong < 5)
        ADD_FAILURE() << "row sum at (" << x << ", " << row << ")";
    }
  }
  EXPECT_EQ(wrong, 0);
  // The sweep leaves every cell and folded sum zero for the next frame.
  for (const std::vector<Word>& tile : memory)
    for (Word word : tile) ASSERT_EQ(word, Word{0});
}

INSTANTIATE_TEST_SUITE_P(
    Slopes, SweepOfGeneralLines,
    testing::Values(LinesCase{"NineGridsOfAPolygon",
                              {0, 23849, -23849, 54984, -54984, 113512, -113512, 371650, -371650},
                              1,
                              1,
                              3,
                              4},
                    LinesCase{"ThreeGridsInOneRowStripes", {0, 1 << 16, -(1 << 16)}, 1, 1, 2, 1},
                    LinesCase{"FractionalSlopesSummedTwice", {21000, -47000}, 2, 2, 4, 6},
                    LinesCase{"OneTileOneStripe", {0, 7, -30000, 90000, 65535}, 1, 2, 1, 15}),
    [](const testing::TestParamInfo<LinesCase>& param) { return param.param.name; });

}  // namespace
