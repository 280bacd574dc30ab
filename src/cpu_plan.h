// How the CPU engine cuts a frame's grids up: which grid rows it keeps, the
// stripes of kept rows it holds one at a time, top to bottom, and the tiles
// of columns its threads spread into. It depends only on the frame's size,
// radius and options, the engine's threads and its stripe budget.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <vector>

namespace ORBIQ::cpu {

// Rows or columns [begin, end).
struct Rows {
  int begin = 0;
  int end = 0;

  int size() const { return end > begin ? end - begin : 0; }
};

// Part k of n of [begin, end), all parts within one of the same size.
Rows PartOf(Rows whole, int k, int n);

// The most tiles whose cells hold one grid column.
inline constexpr int kMostOverlappingTiles = 4;

struct PlanInputs {
  int width = 0;
  int height = 0;
  int maxRadius = 0;
  bool layered = false;  // near and far fields: the near field folds at the sides
  bool blocks = false;   // the spread's units are 2 x 2 blocks
  int threads = 1;
  // The bytes one grid row of every slot takes in a stripe's cells, per
  // column: the slots' cells, in the tiles and in the stripe's sums.
  size_t columnBytes = 0;
  size_t stripeBytes = 0;  // what the stripe's cells may take at most
};

class Plan {
 public:
  explicit Plan(const PlanInputs& inputs);

  int padding() const { return padding_; }
  int gridWidth() const { return gridWidth_; }

  // The grid rows a source row's deltas can land in, for a radius: every
  // footprint's spread of a pixel of that radius, and of a block whose top
  // row it is, stays within them.
  Rows ReachOf(int sourceRow, int radius) const {
    return {sourceRow + padding_ - radius, sourceRow + padding_ + radius + 5};
  }
  // The source rows whose deltas may land in the grid rows, at the frame's
  // largest radius: those the spread of a stripe visits.
  Rows SourceRowsReaching(Rows gridRows) const;

  // The grid rows whose sums the frame needs: the image's, and in near and
  // far fields those its near field folds in from beyond the top and the
  // bottom. A delta above them folds into the line sums that enter the first;
  // one below them is dropped.
  Rows kept() const { return kept_; }
  int stripes() const { return stripes_; }
  int stripeRows() const { return stripeRows_; }
  Rows Stripe(int index) const;

  // The threads that spread, one a tile, and the source columns and grid
  // columns (those its deltas can land in) of tile k. A tile is whole strips
  // of columns (cpu_reach.h), at least as wide as a few of them, so that at
  // most kMostOverlappingTiles tiles hold cells of one column.
  int tiles() const { return tiles_; }
  Rows TileSourceColumns(int k) const;
  Rows TileGridColumns(int k) const;
  // The most grid columns one tile may take, however the frame's tiles fall.
  int mostTileColumns() const { return mostTileColumns_; }

  // Moves the tiles' bounds so that each costs its thread about as much: a
  // strip's cost is the stripes each of its pixels visits, by how far they
  // reach (FindReach's reach).
  void BalanceTiles(const uint8_t* reach);

 private:
  PlanInputs inputs_;
  int padding_;
  int gridWidth_;
  Rows kept_;
  int tiles_;
  int mostTileStrips_;
  int leastTileStrips_;
  int mostTileColumns_;
  std::vector<int> tileStrips_;  // the first strip of each tile, and the strips' end
  int stripeRows_;
  int stripes_;
};

}  // namespace ORBIQ::cpu
