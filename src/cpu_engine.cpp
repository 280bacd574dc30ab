#include "cpu_engine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "cpu_occlusion.h"
#include "cpu_plan.h"
#include "cpu_reach.h"
#include "cpu_resolve.h"
#include "cpu_sweep.h"
#include "grid_geometry.h"
#include "precision.h"

namespace ORBIQ::cpu {
namespace {

// A tile's cells: where they are large, aligned so that, on Linux, huge
// pages can back them; the spreads' scattered additions would otherwise miss
// the TLB at almost every cell. Not zeroed here: the thread that spreads into
// the tile zeroes them (Zero), so that each maps its own pages and no page is
// mapped to the zero page first and written after, which costs every thread
// a TLB flush.
template <typename Word>
class CellMemory {
 public:
  CellMemory() = default;
  CellMemory(const CellMemory&) = delete;
  CellMemory& operator=(const CellMemory&) = delete;
  ~CellMemory() {
    if (words_) ::operator delete(words_, std::align_val_t(alignment_));
  }

  void Allocate(size_t count) {
    const size_t bytes = std::max<size_t>(1, count) * sizeof(Word);
    // A huge page only where the cells fill most of one: one partly used
    // would make resident far more than they take.
    constexpr size_t kHugePage = size_t{2} << 20;
    alignment_ = bytes >= 2 * kHugePage ? kHugePage : 64;
    words_ = static_cast<Word*>(::operator new(bytes, std::align_val_t(alignment_)));
    count_ = count;
#if defined(__linux__)
    if (alignment_ == kHugePage)
      madvise(words_, bytes, MADV_HUGEPAGE);  // a hint: without it the cells work as well
#endif
  }

  // Zeroes part k of n.
  void Zero(int k, int n) {
    const size_t begin = count_ * size_t(k) / size_t(n), end = count_ * size_t(k + 1) / size_t(n);
    std::fill(words_ + begin, words_ + end, Word{0});
  }

  Word* words() const {
    return words_;
  }

 private:
  Word* words_ = nullptr;
  size_t count_ = 0;
  size_t alignment_ = 64;
};

}  // namespace

// What one kind of frame needs beyond its images.
template <typename Cell>
class Storage {
 public:
  using Word = typename Cell::Word;

  struct Key {
    int width, height, maxRadius, threads;
    size_t stripeBytes;
    bool occluded, blocks;
    LUMISK_FIELDS fields;
    Integration integration;

    bool operator==(const Key& other) const {
      const Integration &a = integration, &b = other.integration;
      bool sameLines = a.grids == b.grids;
      for (int g = 0; sameLines && g < a.grids; ++g) sameLines = a.lines[g] == b.lines[g];
      return width == other.width && height == other.height && maxRadius == other.maxRadius &&
             threads == other.threads && stripeBytes == other.stripeBytes &&
             occluded == other.occluded && blocks == other.blocks && fields == other.fields &&
             sameLines && a.lineOrder == b.lineOrder && a.rowOrder == b.rowOrder;
    }
  };

  explicit Storage(const Key& key)
      : key_(key),
        layout_(LayoutOf(key)),
        plan_(PlanInputs{key.width, key.height, key.maxRadius, layout_.layered, key.blocks,
                         key.threads, size_t(layout_.slots) * sizeof(Word) * Cell::kLanes,
                         key.stripeBytes}),
        tileMemory_(size_t(plan_.tiles())),
        tiles_(size_t(plan_.tiles())) {
    for (int k = 0; k < plan_.tiles(); ++k) MakeTile(k);
    lineState_.assign(LineStateWords(layout_), 0);
    sums_.assign(size_t(plan_.stripeRows()) * layout_.slots * layout_.RowWords(), 0);
    if (layout_.layered) KeepFoldedRows();
    reach_.resize(size_t(StripsOf(key.width)) * key.height);
    if (key.occluded) {
      adjustedCoc_.resize(size_t(key.width) * key.height);
      cuts_.resize(size_t(key.width) * key.height * 4);
    }
  }

  const Key& key() const { return key_; }
  const Layout& layout() const { return layout_; }
  Plan& plan() { return plan_; }
  // Zeroes tile k's cells before the first frame, on the thread that spreads into it.
  void ZeroTile(int k) { tileMemory_[size_t(k)].Zero(0, 1); }
  // From a pointer and a count: a span made from the vector itself would
  // export the standard library's range functions from the library.
  std::span<const TileCells<Word>> tiles() const { return {tiles_.data(), tiles_.size()}; }
  Word* lineState() { return lineState_.data(); }
  // The line sums of each grid row of a stripe, then its sums along the row.
  Word* Sums(int stripeRow) {
    return sums_.data() + size_t(stripeRow) * layout_.slots * layout_.RowWords();
  }

  // In near and far fields, the image rows whose near sums a pixel row folds
  // in from beyond the image's top or bottom, and those pixel rows
  // themselves: their near sums, and for pixel rows their backgrounds, kept
  // as floats until every stripe is summed. Null for an image row not kept.
  float* KeptNear(int y) {
    const int index = KeptIndex(y);
    return index < 0 ? nullptr : keptNear_.data() + size_t(index) * layout_.RowWords();
  }
  float* KeptBackground(int y) {
    const int index = KeptIndex(y);
    return index < 0 ? nullptr : keptBackground_.data() + size_t(index) * BackgroundFloats();
  }
  // The near sums and backgrounds of a stripe's row that is not kept.
  float* NearRow(int stripeRow) { return rowNear_.data() + size_t(stripeRow) * layout_.RowWords(); }
  float* BackgroundRow(int stripeRow) {
    return rowBackground_.data() + size_t(stripeRow) * BackgroundFloats();
  }
  // How far each strip of each image row reaches (cpu_reach.h).
  uint8_t* reach() { return reach_.data(); }
  // With occlusion, the adjusted coc and the cuts of every pixel (cpu_occlusion.h).
  float* adjustedCoc() { return adjustedCoc_.data(); }
  uint8_t* cuts() { return cuts_.data(); }

 private:
  static Layout LayoutOf(const Key& key) {
    const GridGeometry grid =
        GridFor(uint32_t(key.width), uint32_t(key.height), uint32_t(key.maxRadius));
    return LayoutFor(key.integration, key.fields == LUMISK_FIELDS_NEAR_AND_FAR, int(grid.width),
                     int(grid.padding), Cell::kLanes);
  }

  // A pixel row's backgrounds: a cell's lanes for each image pixel.
  size_t BackgroundFloats() const { return size_t(key_.width) * Cell::kLanes; }

  // Tile k's cells for a stripe as wide as a tile may be, and its folded
  // sums of the lines its deltas above the kept rows can lie on.
  void MakeTile(int k) {
    const size_t columns = size_t(plan_.mostTileColumns());
    size_t words = size_t(plan_.stripeRows()) * layout_.slots * columns * Cell::kLanes;
    size_t folded[kMostSlots] = {};
    for (int s = 0; s < layout_.slots; ++s) {
      folded[s] = words;
      words += size_t(layout_.slot[s].order) *
               std::min(columns + FoldSpread(s), size_t(layout_.gridWidth)) * Cell::kLanes;
    }
    tileMemory_[size_t(k)].Allocate(words);
    TileCells<Word>& tile = tiles_[size_t(k)];
    tile.cells = tileMemory_[size_t(k)].words();
    for (int s = 0; s < layout_.slots; ++s) tile.folded[s] = tile.cells + folded[s];
  }

  // How far apart the columns of one line lie in the rows above the kept ones.
  size_t FoldSpread(int s) const {
    const int above = plan_.kept().begin;
    if (above == 0) return 0;
    const LineSlope slope = layout_.slot[s].line;
    const int64_t top = LineOffset(slope, -layout_.padding);
    const int64_t bottom = LineOffset(slope, above - 1 - layout_.padding);
    return size_t(top > bottom ? top - bottom : bottom - top);
  }

 public:
  // Puts tile k where the plan has it: its columns, and the lines through
  // them in the rows from the grid's top to the first kept one.
  void PlaceTile(int k) {
    TileCells<Word>& tile = tiles_[size_t(k)];
    tile.columns = plan_.TileGridColumns(k);
    for (int s = 0; s < layout_.slots; ++s)
      tile.foldedLines[s] = FoldedLinesOf(layout_, s, tile.columns, plan_.kept().begin);
  }

 private:
  // Where an image row's kept floats are, or -1: the rows within the padding
  // of the image's top and bottom, and those they mirror beyond it.
  int KeptIndex(int y) const {
    const int folded = std::min(key_.height, layout_.padding), height = key_.height;
    if (2 * folded >= height) return y >= -folded && y < height + folded ? y + folded : -1;
    if (y >= -folded && y < folded) return y + folded;
    if (y >= height - folded && y < height + folded) return 2 * folded + y - (height - folded);
    return -1;
  }

  void KeepFoldedRows() {
    const int folded = std::min(key_.height, layout_.padding);
    const int kept = 2 * folded >= key_.height ? key_.height + 2 * folded : 4 * folded;
    keptNear_.assign(size_t(kept) * layout_.RowWords(), 0.0f);
    keptBackground_.assign(size_t(kept) * BackgroundFloats(), 0.0f);
    rowNear_.assign(size_t(plan_.stripeRows()) * layout_.RowWords(), 0.0f);
    rowBackground_.assign(size_t(plan_.stripeRows()) * BackgroundFloats(), 0.0f);
  }

  Key key_;
  Layout layout_;
  Plan plan_;
  std::vector<CellMemory<Word>> tileMemory_;
  std::vector<TileCells<Word>> tiles_;
  std::vector<Word> lineState_, sums_;
  std::vector<float> keptNear_, keptBackground_, rowNear_, rowBackground_;
  std::vector<float> adjustedCoc_;
  std::vector<uint8_t> cuts_;
  std::vector<uint8_t> reach_;
};

namespace {

float* OutputRow(const Frame& frame, int y) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(frame.output) +
                                  size_t(y) * frame.outputRowBytes);
}

// Every pixel, or 2 x 2 block, of the tile whose deltas may land in the
// sink's stripe, strip by strip: the runs of rows whose strip reaches it.
template <typename Cell>
void Spread(const Frame& frame, const Footprint& footprint, const Plan& plan, int tile,
            const uint8_t* reach, Sink<Cell>& sink, Rows stripe, bool folds) {
  const Image& image = frame.image;
  const bool blocks = footprint.spreadCoverage == Coverage::kBlocks;
  const int step = blocks ? 2 : 1, strips = StripsOf(image.width);
  const Rows rows = plan.SourceRowsReaching(stripe), columns = plan.TileSourceColumns(tile);
  // The first stripe also takes every delta above it.
  const int top = folds ? INT32_MIN : stripe.begin;
  const CpuSpread<Cell> spread = footprint.cpu.For<Cell>();
  for (int strip = columns.begin / kStripWidth; strip * kStripWidth < columns.end; ++strip) {
    const int xBegin = strip * kStripWidth, xEnd = std::min(image.width, xBegin + kStripWidth);
    int run = -1;  // the first row of the run that reaches the stripe, if any
    for (int y = rows.begin; y < rows.end; y += step) {
      // A block takes the largest radius of its two rows.
      int r = reach[size_t(y) * strips + strip];
      if (blocks && y + 1 < image.height)
        r = std::max<int>(r, reach[size_t(y + 1) * strips + strip]);
      const Rows reached = plan.ReachOf(y, r);
      const bool reaches = reached.end > top && reached.begin < stripe.end;
      if (reaches && run < 0) run = y;
      if (!reaches && run >= 0) {
        spread(image, {xBegin, xEnd, run, y}, sink);
        run = -1;
      }
    }
    if (run >= 0) spread(image, {xBegin, xEnd, run, rows.end}, sink);
  }
}

// Thread k's lines of each slot in a stripe: those that cross the middle of
// the stripe in its own tile's columns, so that it sums mostly the cells it
// spread. Threads without a tile have none.
void LinesOf(const Layout& layout, const Plan& plan, int stripe, int k, Rows* lines) {
  const int width = layout.gridWidth;
  for (int s = 0; s < layout.slots; ++s) lines[s] = {};
  if (k >= plan.tiles()) return;
  const Rows rows = plan.Stripe(stripe);
  const int middle = rows.begin + rows.size() / 2;
  const auto boundary = [&](int tile) {
    return tile == 0              ? 0
           : tile == plan.tiles() ? width
                                  : plan.TileSourceColumns(tile).begin + layout.padding;
  };
  const int first = boundary(k), end = boundary(k + 1);
  for (int s = 0; s < layout.slots; ++s) {
    const int line = LineOf(layout.slot[s].line, first, middle, layout);
    lines[s] = {line, line + end - first};
  }
}

// Resolves the grid row of a stripe's row once it is summed, or keeps what a
// later resolve needs.
template <typename Cell>
void Emit(const Frame& frame, const FrameRequest& request, Storage<Cell>& storage, int stripeRow,
          int row) {
  using Word = typename Cell::Word;
  const Layout& layout = storage.layout();
  const Word* sums = storage.Sums(stripeRow);
  const int y = row - layout.padding;
  const bool inImage = y >= 0 && y < frame.image.height;
  const bool linear = request.encoding == LUMISK_ENCODING_LINEAR;
  if (!layout.layered) {
    if (inImage)
      ResolveRow<Cell>(FieldSums(layout, Field::kFar, sums), frame.image.width, layout.padding,
                       linear, OutputRow(frame, y));
    return;
  }
  float* kept = storage.KeptNear(y);
  float* near = kept ? kept : storage.NearRow(stripeRow);
  FloatsOf(FieldSums(layout, Field::kNear, sums), layout.RowWords(), near);
  if (!inImage) return;
  float* background = kept ? storage.KeptBackground(y) : storage.BackgroundRow(stripeRow);
  BackgroundOf<Cell>(FieldSums(layout, Field::kFar, sums), FieldSums(layout, Field::kFill, sums),
                     frame.image.width, layout.padding, background);
  if (kept) return;  // folds rows beyond the image, resolved once every stripe is summed
  const LayeredResolve resolve{frame.image.width, layout.padding,
                               ScaleFactor(frame.scaleExponent, request.precision), linear,
                               Cell::kAlpha};
  ResolveLayeredRow(resolve, background, {{near, nullptr, nullptr}}, OutputRow(frame, y));
}

// The pixel rows that fold in near sums from beyond the image's top or bottom.
template <typename Cell>
void ResolveFoldedRows(const Frame& frame, const FrameRequest& request, Storage<Cell>& storage,
                       int k, int n) {
  const int height = frame.image.height, padding = storage.layout().padding;
  const LayeredResolve resolve{frame.image.width, padding,
                               ScaleFactor(frame.scaleExponent, request.precision),
                               request.encoding == LUMISK_ENCODING_LINEAR, Cell::kAlpha};
  const Rows rows = PartOf({0, height}, k, n);
  for (int y = rows.begin; y < rows.end; ++y) {
    const float* background = storage.KeptBackground(y);
    if (!background) continue;
    // The image rows it mirrors at the top and at the bottom, where the grid holds them.
    const int above = -1 - y, below = 2 * height - 1 - y;
    const FoldedRows near = {{storage.KeptNear(y),
                              above >= -padding ? storage.KeptNear(above) : nullptr,
                              below < height + padding ? storage.KeptNear(below) : nullptr}};
    ResolveLayeredRow(resolve, background, near, OutputRow(frame, y));
  }
}

}  // namespace

Engine::Engine(int threads, size_t stripeBytes) : team_(threads), stripeBytes_(stripeBytes) {}

Engine::~Engine() = default;

void Engine::Render(const Frame& frame, const FrameRequest& request) {
  const bool wide = request.precision == LUMISK_PRECISION_64;
  // Only the storage of this frame's cells stays.
  if (!wide || request.alpha) storage64_.reset();
  if (wide || request.alpha) storage32_.reset();
  if (!wide || !request.alpha) alphaStorage64_.reset();
  if (wide || !request.alpha) alphaStorage32_.reset();
  if (request.alpha)
    wide ? RenderAt(frame, request, alphaStorage64_) : RenderAt(frame, request, alphaStorage32_);
  else
    wide ? RenderAt(frame, request, storage64_) : RenderAt(frame, request, storage32_);
}

void Engine::FindOcclusion(const Image& image, int maxRadius, float* coc, uint8_t* cuts) {
  const int threads = team_.size();
  team_.Run([&](int k) {
    const Rows rows = PartOf({0, image.height}, k, threads);
    AdjustCocs(image, rows.begin, rows.end, coc);
    team_.Meet();
    ScanRows(coc, image.width, maxRadius, rows.begin, rows.end, cuts);
    const Rows columns = PartOf({0, image.width}, k, threads);
    ScanColumns(coc, image.width, image.height, maxRadius, columns.begin, columns.end, cuts);
  });
}

template <typename Cell>
void Engine::RenderAt(const Frame& frame, const FrameRequest& request,
                      std::unique_ptr<Storage<Cell>>& storage) {
  using Word = typename Cell::Word;
  const Footprint& footprint = *request.footprint;
  const typename Storage<Cell>::Key key{frame.image.width,
                                        frame.image.height,
                                        frame.maxRadius,
                                        team_.size(),
                                        stripeBytes_,
                                        request.occluded,
                                        footprint.spreadCoverage == Coverage::kBlocks,
                                        request.fields,
                                        footprint.integration};
  if (!storage || !(storage->key() == key)) {
    storage.reset();
    storage = std::make_unique<Storage<Cell>>(key);
    Storage<Cell>& made = *storage;
    team_.Run([&](int k) {
      if (k < made.plan().tiles()) made.ZeroTile(k);
    });
  }
  Storage<Cell>& s = *storage;
  const Layout& layout = s.layout();
  Plan& plan = s.plan();
  Frame spread = frame;
  if (request.occluded) {
    FindOcclusion(frame.image, frame.maxRadius, s.adjustedCoc(), s.cuts());
    spread.image.adjustedCoc = s.adjustedCoc();
    spread.image.cuts = s.cuts();
  }
  const float scaleFactor = ScaleFactor(frame.scaleExponent, request.precision);
  const int threads = team_.size(), rowOrder = footprint.integration.rowOrder;
  std::fill(s.lineState(), s.lineState() + LineStateWords(layout), Word{0});
  uint8_t* reach = s.reach();

  team_.Run([&](int k) {
    const Rows rows = PartOf({0, frame.image.height}, k, threads);
    FindReach(spread.image, frame.maxRadius, layout.layered, rows.begin, rows.end, reach);
    team_.Meet();
    if (k == 0) plan.BalanceTiles(reach);
    team_.Meet();
    if (k < plan.tiles()) s.PlaceTile(k);
    // Each stripe is spread while the one above it is summed along its rows
    // and resolved; then summed along its lines.
    for (int stripe = 0; stripe <= plan.stripes(); ++stripe) {
      if (stripe < plan.stripes() && k < plan.tiles()) {
        const Rows stripeRows = plan.Stripe(stripe);
        Sink<Cell> sink(layout, frame.maxRadius, scaleFactor, s.tiles()[size_t(k)], stripeRows,
                        stripe == 0);
        Spread(spread, footprint, plan, k, reach, sink, stripeRows, stripe == 0);
      }
      if (stripe > 0) {
        const Rows above = plan.Stripe(stripe - 1);
        const Rows mine = PartOf(above, k, threads);
        for (int row = mine.begin; row < mine.end; ++row) {
          SumAlongRow<Cell>(layout, rowOrder, s.Sums(row - above.begin));
          Emit(frame, request, s, row - above.begin, row);
        }
      }
      team_.Meet();
      if (stripe < plan.stripes()) {
        Rows lines[kMostSlots];
        LinesOf(layout, plan, stripe, k, lines);
        if (stripe == 0) AddFolded(layout, s.tiles(), lines, s.lineState());
        SumAlongLines(layout, s.tiles(), plan.Stripe(stripe), lines, s.lineState(), s.Sums(0));
      }
      team_.Meet();
    }
    if (layout.layered) ResolveFoldedRows(frame, request, s, k, threads);
  });
}

}  // namespace ORBIQ::cpu
