#include "cpu_engine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "cpu_occlusion.h"
#include "cpu_phases.h"
#include "cpu_plan.h"
#include "cpu_resolve.h"
#include "cpu_sweep.h"
#include "grid_geometry.h"
#include "polygon_table.h"
#include "precision.h"

namespace ORBIQ::cpu {
namespace {

// Columns of units spread together, so that the cells they write stay in cache.
constexpr int kStripWidth = 32;

// A ring's cells: where they are large, aligned so that, on Linux, huge
// pages can back them; the spreads' scattered additions would otherwise miss
// the TLB at almost every cell. Not zeroed here: the threads that spread into
// them zero them (Zero), so that each maps its own pages and no page is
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

// A limit on cells of the colour's four lanes, for cells of `lanes`: bytes x
// lanes / 4, without overflow.
size_t ForLanes(size_t bytes, int lanes) {
  return bytes / 4 * size_t(lanes) + bytes % 4 * size_t(lanes) / 4;
}

}  // namespace

// What one kind of frame needs beyond its images.
template <typename Cell>
class Storage {
 public:
  using Word = typename Cell::Word;

  struct Key {
    int width, height, maxRadius, threads;
    EngineLimits limits;
    bool occluded, blocks;
    int reachPastRadius;
    LUMISK_FIELDS fields;
    Integration integration;
    uint32_t imageRow;  // lines follow the whole image's rows: where the frame starts

    bool operator==(const Key& other) const {
      const Integration &a = integration, &b = other.integration;
      bool sameLines = a.grids == b.grids;
      for (int g = 0; sameLines && g < a.grids; ++g) sameLines = a.lines[g] == b.lines[g];
      return width == other.width && height == other.height && maxRadius == other.maxRadius &&
             threads == other.threads && limits.cellBytes == other.limits.cellBytes &&
             limits.stepRows == other.limits.stepRows && occluded == other.occluded &&
             blocks == other.blocks && reachPastRadius == other.reachPastRadius &&
             fields == other.fields && sameLines && a.lineOrder == b.lineOrder &&
             a.rowOrder == b.rowOrder && imageRow == other.imageRow;
    }
  };

  explicit Storage(const Key& key)
      : key_(key), layout_(LayoutOf(key)), plan_(PlanOf(key, layout_)) {
    const bool shared = plan_.spreading() != Spreading::kPrivateTiles;
    cellMemory_ = std::vector<CellMemory<Word>>(shared ? 1 : size_t(plan_.tiles()));
    if (shared) rings_.push_back(MakeRing(cellMemory_[0], plan_.ringColumns()));
    for (int k = 0; k < plan_.tiles(); ++k) {
      TileCells<Word> tile;
      if (shared) {
        // A view of the shared ring over the tile's own columns.
        tile.ring = rings_[0];
        tile.ring.columns = plan_.TileColumns(k);
        tile.ring.cells += size_t(tile.ring.columns.begin - rings_[0].columns.begin) * Cell::kLanes;
      } else {
        rings_.push_back(MakeRing(cellMemory_[size_t(k)], plan_.TileColumns(k)));
        tile.ring = rings_.back();
      }
      tiles_.push_back(tile);
    }
    MakeFolded();
    lineState_.assign(LineStateWords(layout_), 0);
    sums_.assign(2 * size_t(plan_.stepRows()) * layout_.slots * layout_.RowWords(), 0);
    if (layout_.layered) KeepFoldedRows();
    if (key.occluded) {
      adjustedCoc_.resize(size_t(key.width) * key.height);
      cuts_.resize(size_t(key.width) * key.height * 4);
    }
  }

  const Key& key() const { return key_; }
  const Layout& layout() const { return layout_; }
  const Plan& plan() const { return plan_; }
  // Zeroes part k of n of the cells before the first frame, each thread the
  // cells it spreads into where they are its own.
  void ZeroCells(int k, int n) {
    if (plan_.spreading() != Spreading::kPrivateTiles)
      cellMemory_[0].Zero(k, n);
    else if (k < plan_.tiles())
      cellMemory_[size_t(k)].Zero(0, 1);
  }
  // From a pointer and a count: a span made from the vector itself would
  // export the standard library's range functions from the library.
  std::span<const TileCells<Word>> tiles() const { return {tiles_.data(), tiles_.size()}; }
  std::span<const CellRing<Word>> rings() const { return {rings_.data(), rings_.size()}; }
  Word* lineState() { return lineState_.data(); }
  // The line sums of each grid row of a step, then its sums along the row:
  // two steps' of them, one summed along its lines while the step above is
  // summed along its rows.
  Word* Sums(int step, int stepRow) {
    return sums_.data() + size_t(Buffered(step, stepRow)) * layout_.slots * layout_.RowWords();
  }

  // In near and far fields, the image rows whose near sums a pixel row folds
  // in from beyond the image's top or bottom, and those pixel rows
  // themselves: their near sums, and for pixel rows their backgrounds, kept
  // as floats until every step is summed. Null for an image row not kept.
  float* KeptNear(int y) {
    const int index = KeptIndex(y);
    return index < 0 ? nullptr : keptNear_.data() + size_t(index) * layout_.RowWords();
  }
  float* KeptBackground(int y) {
    const int index = KeptIndex(y);
    return index < 0 ? nullptr : keptBackground_.data() + size_t(index) * BackgroundFloats();
  }
  // The near sums and backgrounds of a step's row that is not kept.
  float* NearRow(int step, int stepRow) {
    return rowNear_.data() + size_t(Buffered(step, stepRow)) * layout_.RowWords();
  }
  float* BackgroundRow(int step, int stepRow) {
    return rowBackground_.data() + size_t(Buffered(step, stepRow)) * BackgroundFloats();
  }
  // Who shares out the frame's work.
  SharedPhases& phases() { return phases_; }
  // With occlusion, the adjusted coc and the cuts of every pixel (cpu_occlusion.h).
  float* adjustedCoc() { return adjustedCoc_.data(); }
  uint8_t* cuts() { return cuts_.data(); }

 private:
  static Layout LayoutOf(const Key& key) {
    const GridGeometry grid =
        GridFor(uint32_t(key.width), uint32_t(key.height), uint32_t(key.maxRadius));
    Layout layout = LayoutFor(key.integration, key.fields == LUMISK_FIELDS_NEAR_AND_FAR,
                              int(grid.width), int(grid.padding), Cell::kLanes);
    layout.imageRow = key.imageRow;
    return layout;
  }

  static Plan PlanOf(const Key& key, const Layout& layout) {
    PlanInputs inputs;
    inputs.width = key.width;
    inputs.height = key.height;
    inputs.maxRadius = key.maxRadius;
    inputs.layered = layout.layered;
    inputs.blocks = key.blocks;
    inputs.reachPastRadius = key.reachPastRadius;
    for (int s = 0; s < layout.slots; ++s) {
      const LineSlope line = layout.slot[s].line;
      const int past = ColumnsPastTheSide(line);
      if (line > 0) inputs.pastRight = std::max(inputs.pastRight, past);
      if (line < 0) inputs.pastLeft = std::max(inputs.pastLeft, past);
    }
    inputs.threads = key.threads;
    inputs.columnBytes = size_t(layout.slots) * sizeof(Word) * Cell::kLanes;
    inputs.cellBytes = ForLanes(key.limits.cellBytes, Cell::kLanes);
    inputs.stepRows = key.limits.stepRows;
    return Plan(inputs);
  }

  // A ring of the plan's rows over the columns, in the memory.
  CellRing<Word> MakeRing(CellMemory<Word>& memory, Rows columns) {
    CellRing<Word> ring;
    ring.columns = columns;
    ring.slotWords = size_t(columns.size()) * Cell::kLanes;
    ring.rowWords = size_t(layout_.slots) * ring.slotWords;
    memory.Allocate(size_t(plan_.ringRows()) * ring.rowWords);
    ring.cells = memory.words();
    return ring;
  }

  // A pixel row's backgrounds: a cell's lanes for each image pixel.
  size_t BackgroundFloats() const { return size_t(key_.width) * Cell::kLanes; }

  // Which of two steps' rows a row of a step takes.
  int Buffered(int step, int stepRow) const { return (step & 1) * plan_.stepRows() + stepRow; }

  // Each tile's folded sums of the lines its deltas above the kept rows can lie on.
  void MakeFolded() {
    const int above = plan_.kept().begin;
    std::vector<size_t> offsets;
    for (const TileCells<Word>& tile : tiles_) {
      for (int s = 0; s < layout_.slots; ++s) {
        const FoldedLines lines = FoldedLinesOf(layout_, s, tile.ring.columns, above);
        offsets.push_back(folded_.size());
        folded_.resize(folded_.size() +
                       size_t(layout_.slot[s].order) * size_t(lines.count) * Cell::kLanes);
      }
    }
    size_t next = 0;
    for (TileCells<Word>& tile : tiles_)
      for (int s = 0; s < layout_.slots; ++s) {
        tile.foldedLines[s] = FoldedLinesOf(layout_, s, tile.ring.columns, above);
        tile.folded[s] = folded_.data() + offsets[next++];
      }
  }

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
    rowNear_.assign(2 * size_t(plan_.stepRows()) * layout_.RowWords(), 0.0f);
    rowBackground_.assign(2 * size_t(plan_.stepRows()) * BackgroundFloats(), 0.0f);
  }

  Key key_;
  Layout layout_;
  Plan plan_;
  std::vector<CellMemory<Word>> cellMemory_;
  std::vector<CellRing<Word>> rings_;
  std::vector<TileCells<Word>> tiles_;
  std::vector<Word> folded_, lineState_, sums_;
  std::vector<float> keptNear_, keptBackground_, rowNear_, rowBackground_;
  std::vector<float> adjustedCoc_;
  std::vector<uint8_t> cuts_;
  SharedPhases phases_;
};

namespace {

float* OutputRow(const Frame& frame, int y) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(frame.output) +
                                  size_t(y) * frame.outputRowBytes);
}

// The tile's units of the step's source rows, strip by strip: a strip's
// cells stay in cache while its rows are spread.
template <typename Cell>
void SpreadTile(const Frame& frame, const Footprint& footprint, const Plan& plan, int tile,
                int step, Sink<Cell>& sink) {
  const Rows rows = plan.SourceRowsOf(step), columns = plan.TileSourceColumns(tile);
  if (rows.size() == 0) return;
  const CpuSpread<Cell> spread = footprint.cpu.For<Cell>();
  for (int x = columns.begin; x < columns.end; x += kStripWidth)
    spread(frame.image, {x, std::min(columns.end, x + kStripWidth), rows.begin, rows.end}, sink);
}

// The rows of a step a sink holds: from its first to as far as the ring reaches.
RingWindow SpreadWindow(const Plan& plan, int step) {
  const Rows rows = plan.Step(step);
  return {rows.begin, std::min(plan.kept().end, rows.begin + plan.ringRows()),
          plan.RingRowOf(rows.begin), plan.ringRows()};
}

// The rows a step sums along its lines.
RingWindow StepWindow(const Plan& plan, int step) {
  const Rows rows = plan.Step(step);
  return {rows.begin, rows.end, plan.RingRowOf(rows.begin), plan.ringRows()};
}

// Share k's lines of each slot in a step: those through its columns at the
// step's middle row.
void LinesOf(const Layout& layout, const Plan& plan, int step, int k, Rows* lines) {
  const Rows rows = plan.Step(step), columns = plan.LineColumnsOf(k);
  const int middle = rows.begin + rows.size() / 2;
  for (int s = 0; s < layout.slots; ++s) {
    const int line = LineOf(layout.slot[s].line, columns.begin, middle, layout);
    lines[s] = {line, line + columns.size()};
  }
}

// Resolves the grid row of a step's row once it is summed, or keeps what a
// later resolve needs.
template <typename Cell>
void Emit(const Frame& frame, const FrameRequest& request, Storage<Cell>& storage, int step,
          int stepRow, int row) {
  using Word = typename Cell::Word;
  const Layout& layout = storage.layout();
  const Word* sums = storage.Sums(step, stepRow);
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
  float* near = kept ? kept : storage.NearRow(step, stepRow);
  FloatsOf(FieldSums(layout, Field::kNear, sums), layout.RowWords(), near);
  if (!inImage) return;
  float* background = kept ? storage.KeptBackground(y) : storage.BackgroundRow(step, stepRow);
  BackgroundOf<Cell>(FieldSums(layout, Field::kFar, sums), FieldSums(layout, Field::kFill, sums),
                     frame.image.width, layout.padding, background);
  if (kept) return;  // folds rows beyond the image, resolved once every step is summed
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

Engine::Engine(int threads, EngineLimits limits) : team_(threads), limits_(limits) {}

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

const PolygonTable& Engine::PolygonTableFor(const Frame& frame, const FrameRequest& request) {
  const int rows = frame.image.height;
  if (!polygonTable_ ||
      !polygonTable_->Holds(request.polygon, request.imageRow, rows, frame.maxRadius)) {
    polygonTable_.reset();
    polygonTable_ =
        std::make_unique<PolygonTable>(request.polygon, request.imageRow, rows, frame.maxRadius);
    PolygonTable& made = *polygonTable_;
    const int threads = team_.size();
    team_.Run([&](int k) {
      const Rows part = PartOf({0, rows}, k, threads);
      made.Fill(part.begin, part.end);
    });
  }
  return *polygonTable_;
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

namespace {

// The work of one phase of a frame, item by item: the spread of a step's
// tiles (of one of the shared ring's two phases), the sums along the lines
// of the step above it in shares of columns, and the sums along the rows of
// the step above that, row by row; in near and far fields a last phase
// resolves the rows that fold in near sums from beyond the image.
struct PhaseWork {
  int spreadStep, lineStep, rowStep;  // -1 where the phase has none
  int zeroedStep;                     // whose cells the tiles zero first, or -1
  int half;                           // of the shared ring's two phases, or 0
  int tiles;                          // spread items
  Rows lineShares, rows;              // line and row items
  int foldedShares;                   // resolve items of the folded rows

  int items() const { return tiles + lineShares.size() + rows.size() + foldedShares; }
};

int PhasesOf(const Plan& plan, bool layered) {
  return plan.phases() * (plan.steps() + 2) + (layered ? 1 : 0);
}

PhaseWork WorkOf(const Plan& plan, int threads, int phase) {
  const int halves = plan.phases(), step = phase / halves, half = phase % halves;
  PhaseWork work = {-1, -1, -1, -1, half, 0, {}, {}, 0};
  if (step >= plan.steps() + 2) {
    work.foldedShares = threads;
    return work;
  }
  if (step < plan.steps()) work.spreadStep = step;
  if (step >= 2) work.zeroedStep = step - 2;
  work.tiles = plan.tiles() / halves + (half < plan.tiles() % halves ? 1 : 0);
  if (step >= 1 && step - 1 < plan.steps()) {
    work.lineStep = step - 1;
    work.lineShares = PartOf({0, threads}, half, halves);
  }
  if (step >= 2) {
    work.rowStep = step - 2;
    work.rows = PartOf(plan.Step(step - 2), half, halves);
  }
  return work;
}

}  // namespace

template <typename Cell>
void Engine::RenderAt(const Frame& frame, const FrameRequest& request,
                      std::unique_ptr<Storage<Cell>>& storage) {
  using Word = typename Cell::Word;
  const Footprint& footprint = *request.footprint;
  const Integration integration = IntegrationOf(request);
  const typename Storage<Cell>::Key key{frame.image.width,
                                        frame.image.height,
                                        frame.maxRadius,
                                        team_.size(),
                                        limits_,
                                        request.occluded,
                                        footprint.spreadCoverage == Coverage::kBlocks,
                                        footprint.reachPastRadius,
                                        request.fields,
                                        integration,
                                        request.imageRow};
  const int threads = team_.size();
  if (!storage || !(storage->key() == key)) {
    storage.reset();
    storage = std::make_unique<Storage<Cell>>(key);
    Storage<Cell>& made = *storage;
    team_.Run([&](int k) { made.ZeroCells(k, threads); });
  }
  Storage<Cell>& s = *storage;
  const Layout& layout = s.layout();
  const Plan& plan = s.plan();
  Frame spread = frame;
  if (request.occluded) {
    FindOcclusion(frame.image, frame.maxRadius, s.adjustedCoc(), s.cuts());
    spread.image.adjustedCoc = s.adjustedCoc();
    spread.image.cuts = s.cuts();
  }
  if (footprint.takesBlades) spread.image.polygon = &PolygonTableFor(frame, request);
  const float scaleFactor = ScaleFactor(frame.scaleExponent, request.precision);
  const int rowOrder = integration.rowOrder, phases = PhasesOf(plan, layout.layered);
  std::fill(s.lineState(), s.lineState() + LineStateWords(layout), Word{0});
  int mostItems = 0;
  for (int p = 0; p < phases; ++p)
    mostItems = std::max(mostItems, WorkOf(plan, threads, p).items());
  SharedPhases& team = s.phases();
  team.Reset(phases, mostItems);

  const bool shared = plan.spreading() != Spreading::kPrivateTiles;
  // Item i of the phase's work.
  const auto doItem = [&](const PhaseWork& work, int item) {
    if (item < work.tiles) {
      const int tile = plan.TileOf(item, work.half);
      // The rows two steps up, summed along their lines, for the ring to take again.
      if (work.zeroedStep >= 0)
        ZeroRows(s.rings()[shared ? 0 : size_t(tile)], StepWindow(plan, work.zeroedStep),
                 plan.TileZeroedColumns(tile), layout.slots, Cell::kLanes);
      if (work.spreadStep < 0) return;
      Sink<Cell> sink(layout, frame.maxRadius, scaleFactor, s.tiles()[size_t(tile)],
                      SpreadWindow(plan, work.spreadStep), work.spreadStep == 0);
      SpreadTile(spread, footprint, plan, tile, work.spreadStep, sink);
      return;
    }
    item -= work.tiles;
    if (item < work.lineShares.size()) {
      Rows lines[kMostSlots];
      LinesOf(layout, plan, work.lineStep, work.lineShares.begin + item, lines);
      if (work.lineStep == 0) AddFolded(layout, s.tiles(), lines, s.lineState());
      SumAlongLines(layout, s.rings(), StepWindow(plan, work.lineStep), lines, s.lineState(),
                    s.Sums(work.lineStep, 0));
      return;
    }
    item -= work.lineShares.size();
    if (item < work.rows.size()) {
      const int row = work.rows.begin + item, stepRow = row - plan.Step(work.rowStep).begin;
      SumAlongRow<Cell>(layout, rowOrder, s.Sums(work.rowStep, stepRow));
      Emit(frame, request, s, work.rowStep, stepRow, row);
      return;
    }
    ResolveFoldedRows(frame, request, s, item - work.rows.size(), threads);
  };

  team_.Run([&](int k) {
    for (int phase = 0; phase < phases; ++phase) {
      if (phase > 0) team.WaitForThePhaseBefore(phase, WorkOf(plan, threads, phase - 1).items());
      const PhaseWork items = WorkOf(plan, threads, phase);
      const auto take = [&](int item) {
        if (!team.Claim(phase, item)) return;
        doItem(items, item);
        team.Done(phase);
      };
      // Its own items first: its tile, its lines, its rows, whose cells it
      // spread or summed; then whatever the others have left. Every other
      // thread sums its lines before it spreads, so that the sums, which
      // wait on memory, run beside the spreads' arithmetic, not all at once.
      const bool linesFirst = k % 2 == 1;
      const bool ownLines = k >= items.lineShares.begin && k < items.lineShares.end;
      if (ownLines && linesFirst) take(items.tiles + k - items.lineShares.begin);
      if (k < items.tiles) take(k);
      if (ownLines && !linesFirst) take(items.tiles + k - items.lineShares.begin);
      const int rowItems = items.tiles + items.lineShares.size();
      const Rows rows = PartOf({0, items.rows.size()}, k, threads);
      for (int item = rows.begin; item < rows.end; ++item) take(rowItems + item);
      if (k < items.foldedShares) take(rowItems + items.rows.size() + k);
      for (int item = team.NextLeftOver(phase); item < items.items();
           item = team.NextLeftOver(phase))
        take(item);
    }
  });
}

}  // namespace ORBIQ::cpu
