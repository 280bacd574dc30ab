#include "cpu_engine.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

#include <algorithm>
#include <new>
#include <vector>

#include "cpu_occlusion.h"
#include "cpu_reach.h"
#include "cpu_resolve.h"
#include "cpu_sweep.h"
#include "grid_geometry.h"
#include "precision.h"

namespace ORBIQ::cpu {
namespace {

// A window's cells: aligned so that, on Linux, huge pages can back them; the
// spreads' scattered additions would otherwise miss the TLB at almost every
// cell. Not zeroed here: the threads that own the rows zero them (Zero), so
// that each maps its own pages and no page is mapped to the zero page first
// and written after, which costs every thread a TLB flush.
template <typename Word>
class CellMemory {
 public:
  static constexpr size_t kAlignment = size_t{2} << 20;

  CellMemory() = default;
  CellMemory(const CellMemory&) = delete;
  CellMemory& operator=(const CellMemory&) = delete;
  ~CellMemory() {
    if (words_) ::operator delete(words_, std::align_val_t(kAlignment));
  }

  void Allocate(size_t count) {
    const size_t bytes = count * sizeof(Word);
    words_ = static_cast<Word*>(::operator new(bytes, std::align_val_t(kAlignment)));
    count_ = count;
#if defined(__linux__)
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
};

// The rows [begin, end) of a window that band k of n takes.
struct Rows {
  int begin;
  int end;
};

Rows BandOf(int begin, int end, int k, int n) {
  const int64_t rows = end - begin;
  return {begin + static_cast<int>(rows * k / n), begin + static_cast<int>(rows * (k + 1) / n)};
}

// What a band of grid rows costs its thread: a visit to every image row whose
// footprints may reach it (Spread), and the sweep of each of its rows.
int64_t BandCost(Rows band, int maxRadius, int height) {
  const int first = std::max(0, band.begin - 2 * maxRadius - 5);
  const int last = std::min(height, band.end - 2);
  return std::max(0, last - first) + (band.end - band.begin);
}

// Splits the window's rows [begin, end) into n bands of about equal cost:
// bands at the image's top and bottom visit fewer image rows, so they take
// more grid rows. boundaries gets n + 1 rows.
void BalancedBands(int begin, int end, int n, int maxRadius, int height,
                   std::vector<int>& boundaries) {
  // The bands the greedy split makes when no band may cost more than `most`.
  const auto split = [&](int64_t most) {
    boundaries.assign(1, begin);
    for (int k = 0; k < n; ++k) {
      int bandEnd = boundaries.back();
      while (bandEnd < end && BandCost({boundaries.back(), bandEnd + 1}, maxRadius, height) <= most)
        ++bandEnd;
      boundaries.push_back(k == n - 1 ? end : bandEnd);
    }
    return BandCost({boundaries[size_t(n) - 1], end}, maxRadius, height) <= most;
  };
  int64_t low = 0, high = BandCost({begin, end}, maxRadius, height);
  while (low < high) {
    const int64_t middle = (low + high) / 2;
    if (split(middle))
      high = middle;
    else
      low = middle + 1;
  }
  split(high);
}

}  // namespace

// What one kind of frame needs beyond its images.
template <typename Cell>
class Storage {
 public:
  using Word = typename Cell::Word;

  struct Key {
    int width, height, maxRadius, threads;
    size_t windowBytes;
    bool occluded;
    LUMISK_FIELDS fields;
    Integration integration;

    bool operator==(const Key& other) const {
      const Integration &a = integration, &b = other.integration;
      bool sameLines = a.grids == b.grids;
      for (int g = 0; sameLines && g < a.grids; ++g) sameLines = a.lines[g] == b.lines[g];
      return width == other.width && height == other.height && maxRadius == other.maxRadius &&
             threads == other.threads && windowBytes == other.windowBytes &&
             occluded == other.occluded && fields == other.fields && sameLines &&
             a.lineOrder == b.lineOrder && a.rowOrder == b.rowOrder;
    }
  };

  explicit Storage(const Key& key)
      : key_(key),
        grid_(GridFor(uint32_t(key.width), uint32_t(key.height), uint32_t(key.maxRadius))),
        padding_(int(grid_.padding)),
        gridHeight_(int(grid_.height)),
        layout_(LayoutFor(key.integration, key.fields == LUMISK_FIELDS_NEAR_AND_FAR,
                          int(grid_.width), padding_, Cell::kLanes)),
        lineWords_(LineStateWords(layout_)),
        rowWords_(size_t(layout_.slots) * layout_.RowWords()) {
    // As few windows as the bytes allow, all of about the same height: a
    // short last window would leave its threads bands of a row or two.
    const size_t fit = std::max<size_t>(1, key.windowBytes / (rowWords_ * sizeof(Word)));
    const size_t windows = (size_t(gridHeight_) + fit - 1) / fit;
    windowRows_ = static_cast<int>((size_t(gridHeight_) + windows - 1) / windows);
    cells_.Allocate(size_t(windowRows_) * rowWords_);
    for (int begin = 0; begin < gridHeight_; begin += windowRows_) {
      bands_.emplace_back();
      BalancedBands(begin, std::min(gridHeight_, begin + windowRows_), key.threads, key.maxRadius,
                    key.height, bands_.back());
    }
    firstLines_ = FirstLines(layout_, gridHeight_);
    totals_.assign(size_t(key.threads) * lineWords_, 0);
    starts_.assign(size_t(key.threads) * lineWords_, 0);
    carry_.assign(lineWords_, 0);
    nextCarry_.assign(lineWords_, 0);
    for (int k = 0; k < key.threads; ++k)
      sweeps_.push_back(std::make_unique<Sweep<Cell>>(layout_, key.integration.rowOrder));
    if (layout_.layered) KeepFoldedRows();
    reach_.resize(size_t(StripsOf(key.width)) * key.height);
    if (key.occluded) {
      adjustedCoc_.resize(size_t(key.width) * key.height);
      cuts_.resize(size_t(key.width) * key.height * 4);
    }
  }

  const Key& key() const { return key_; }
  const Layout& layout() const { return layout_; }
  int gridHeight() const { return gridHeight_; }
  int windowRows() const { return windowRows_; }
  Word* cells() { return cells_.words(); }
  // Zeroes the cells, part k of n, before the first frame.
  void ZeroCells(int k, int n) { cells_.Zero(k, n); }
  size_t rowWords() const { return rowWords_; }
  Word* Totals(int k) { return totals_.data() + size_t(k) * lineWords_; }
  const int* firstLines() const { return firstLines_.data(); }
  Word* Start(int k) { return starts_.data() + size_t(k) * lineWords_; }
  size_t lineWords() const { return lineWords_; }
  std::vector<Word>& carry() { return carry_; }
  std::vector<Word>& nextCarry() { return nextCarry_; }
  Sweep<Cell>& sweep(int k) { return *sweeps_[size_t(k)]; }
  // The rows where each thread's band of a window begins, and the window's end.
  const std::vector<int>& Bands(int window) const { return bands_[size_t(window)]; }

  // In near and far fields, the rows whose near sums a pixel row folds in
  // from beyond the image's top or bottom, and those pixel rows themselves:
  // their near sums, and for pixel rows their backgrounds, kept as floats
  // until the whole grid is summed. Null for a grid row not kept.
  float* KeptNear(int gridRow) {
    const int slot = keptSlot_[size_t(gridRow)];
    return slot < 0 ? nullptr : keptNear_.data() + size_t(slot) * layout_.RowWords();
  }
  float* KeptBackground(int gridRow) {
    const int slot = keptSlot_[size_t(gridRow)];
    return slot < 0 ? nullptr : keptBackground_.data() + size_t(slot) * BackgroundFloats();
  }
  // How far each strip of each image row reaches (cpu_reach.h).
  uint8_t* reach() { return reach_.data(); }
  // With occlusion, the adjusted coc and the cuts of every pixel (cpu_occlusion.h).
  float* adjustedCoc() { return adjustedCoc_.data(); }
  uint8_t* cuts() { return cuts_.data(); }

  // A thread's near sums and backgrounds of the row it resolves.
  float* NearRow(int k) { return rowNear_.data() + size_t(k) * layout_.RowWords(); }
  float* BackgroundRow(int k) { return rowBackground_.data() + size_t(k) * BackgroundFloats(); }

 private:
  // A pixel row's backgrounds: a cell's lanes for each image pixel.
  size_t BackgroundFloats() const { return size_t(key_.width) * Cell::kLanes; }

  void KeepFoldedRows() {
    keptSlot_.assign(size_t(gridHeight_), -1);
    int kept = 0;
    for (int row = 0; row < gridHeight_; ++row) {
      const int y = row - padding_;  // the image row
      if (y < padding_ || y >= key_.height - padding_) keptSlot_[size_t(row)] = kept++;
    }
    keptNear_.assign(size_t(kept) * layout_.RowWords(), 0.0f);
    keptBackground_.assign(size_t(kept) * BackgroundFloats(), 0.0f);
    rowNear_.assign(size_t(key_.threads) * layout_.RowWords(), 0.0f);
    rowBackground_.assign(size_t(key_.threads) * BackgroundFloats(), 0.0f);
  }

  Key key_;
  GridGeometry grid_;
  int padding_;
  int gridHeight_;
  Layout layout_;
  size_t lineWords_;
  size_t rowWords_;
  int windowRows_ = 0;
  CellMemory<Word> cells_;
  std::vector<Word> totals_, starts_, carry_, nextCarry_;
  std::vector<int> firstLines_;
  std::vector<std::unique_ptr<Sweep<Cell>>> sweeps_;
  std::vector<int> keptSlot_;
  std::vector<float> keptNear_, keptBackground_, rowNear_, rowBackground_;
  std::vector<float> adjustedCoc_;
  std::vector<uint8_t> cuts_;
  std::vector<uint8_t> reach_;
  std::vector<std::vector<int>> bands_;
};

namespace {

float* OutputRow(const Frame& frame, int y) {
  return reinterpret_cast<float*>(reinterpret_cast<char*>(frame.output) +
                                  size_t(y) * frame.outputRowBytes);
}

// Every pixel, or 2 x 2 block, whose deltas may land in the band's rows,
// strip by strip: the runs of rows whose strip reaches the band.
template <typename Cell>
void Spread(const Frame& frame, const Footprint& footprint, const uint8_t* reach, Sink<Cell>& sink,
            Rows band) {
  const Image& image = frame.image;
  const bool blocks = footprint.spreadCoverage == Coverage::kBlocks;
  const int step = blocks ? 2 : 1, padding = sink.padding(), strips = StripsOf(image.width);
  // A unit at source row y of radius r puts its deltas in grid rows
  // y + padding - r to y + padding + r + 3; r is at most maxRadius.
  int first = std::max(0, band.begin - 2 * frame.maxRadius - 5);
  if (blocks) first &= ~1;
  const int last = std::min(image.height, band.end - 2);
  const CpuSpread<Cell> spread = footprint.cpu.For<Cell>();
  for (int strip = 0; strip < strips; ++strip) {
    const int xBegin = strip * kStripWidth, xEnd = std::min(image.width, xBegin + kStripWidth);
    int run = -1;  // the first row of the run that reaches the band, if any
    for (int y = first; y < last; y += step) {
      // A block takes the largest radius of its two rows.
      int r = reach[size_t(y) * strips + strip];
      if (blocks && y + 1 < image.height)
        r = std::max<int>(r, reach[size_t(y + 1) * strips + strip]);
      const bool reaches = y + padding + r + 3 >= band.begin && y + padding - r < band.end;
      if (reaches && run < 0) run = y;
      if (!reaches && run >= 0) {
        spread(image, {xBegin, xEnd, run, y}, sink);
        run = -1;
      }
    }
    if (run >= 0) spread(image, {xBegin, xEnd, run, last}, sink);
  }
}

// Resolves grid row `row` once it is summed, or keeps what a later resolve needs.
template <typename Cell>
void Emit(const Frame& frame, const FrameRequest& request, Storage<Cell>& storage, int k, int row) {
  const Layout& layout = storage.layout();
  const Sweep<Cell>& sweep = storage.sweep(k);
  const int y = row - layout.padding;
  const bool inImage = y >= 0 && y < frame.image.height;
  const bool linear = request.encoding == LUMISK_ENCODING_LINEAR;
  if (!layout.layered) {
    if (inImage)
      ResolveRow<Cell>(sweep.Integrated(Field::kFar), frame.image.width, layout.padding, linear,
                       OutputRow(frame, y));
    return;
  }
  float* kept = storage.KeptNear(row);
  float* near = kept ? kept : storage.NearRow(k);
  FloatsOf(sweep.Integrated(Field::kNear), layout.RowWords(), near);
  if (!inImage) return;
  float* background = kept ? storage.KeptBackground(row) : storage.BackgroundRow(k);
  BackgroundOf<Cell>(sweep.Integrated(Field::kFar), sweep.Integrated(Field::kFill),
                     frame.image.width, layout.padding, background);
  if (kept) return;  // folds rows beyond the image, resolved once they are summed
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
  const Rows rows = BandOf(0, height, k, n);
  for (int y = rows.begin; y < rows.end; ++y) {
    const float* background = storage.KeptBackground(y + padding);
    if (!background) continue;
    // The image rows it mirrors at the top and at the bottom, where they lie in the grid.
    const int above = -1 - y, below = 2 * height - 1 - y;
    const FoldedRows near = {
        {storage.KeptNear(y + padding),
         above >= -padding ? storage.KeptNear(above + padding) : nullptr,
         below < height + padding ? storage.KeptNear(below + padding) : nullptr}};
    ResolveLayeredRow(resolve, background, near, OutputRow(frame, y));
  }
}

}  // namespace

Engine::Engine(int threads, size_t windowBytes) : team_(threads), windowBytes_(windowBytes) {}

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
    const Rows rows = BandOf(0, image.height, k, threads);
    AdjustCocs(image, rows.begin, rows.end, coc);
    team_.Meet();
    ScanRows(coc, image.width, maxRadius, rows.begin, rows.end, cuts);
    const Rows columns = BandOf(0, image.width, k, threads);
    ScanColumns(coc, image.width, image.height, maxRadius, columns.begin, columns.end, cuts);
  });
}

template <typename Cell>
void Engine::RenderAt(const Frame& frame, const FrameRequest& request,
                      std::unique_ptr<Storage<Cell>>& storage) {
  using Word = typename Cell::Word;
  const Footprint& footprint = *request.footprint;
  const typename Storage<Cell>::Key key{frame.image.width, frame.image.height,   frame.maxRadius,
                                        team_.size(),      windowBytes_,         request.occluded,
                                        request.fields,    footprint.integration};
  if (!storage || !(storage->key() == key)) {
    storage.reset();
    storage = std::make_unique<Storage<Cell>>(key);
    Storage<Cell>& made = *storage;
    team_.Run([&](int k) { made.ZeroCells(k, team_.size()); });
  }
  Storage<Cell>& s = *storage;
  const Layout& layout = s.layout();
  Frame spread = frame;
  if (request.occluded) {
    FindOcclusion(frame.image, frame.maxRadius, s.adjustedCoc(), s.cuts());
    spread.image.adjustedCoc = s.adjustedCoc();
    spread.image.cuts = s.cuts();
  }
  const float scaleFactor = ScaleFactor(frame.scaleExponent, request.precision);
  const int threads = team_.size();
  std::fill(s.carry().begin(), s.carry().end(), Word{0});
  uint8_t* reach = s.reach();

  for (int window = 0; window * s.windowRows() < s.gridHeight(); ++window) {
    const int windowBegin = window * s.windowRows();
    const std::vector<int>& bands = s.Bands(window);
    team_.Run([&](int k) {
      // The reach of every strip first, in the first window's task: a task
      // of its own would wake the team once more.
      if (windowBegin == 0) {
        const Rows rows = BandOf(0, frame.image.height, k, threads);
        FindReach(spread.image, frame.maxRadius, layout.layered, rows.begin, rows.end, reach);
        team_.Meet();
      }
      const Rows band = {bands[size_t(k)], bands[size_t(k) + 1]};
      Word* totals = s.Totals(k);
      std::fill(totals, totals + s.lineWords(), Word{0});
      Sink<Cell> sink(layout, frame.maxRadius, scaleFactor, s.cells(), windowBegin, band.begin,
                      band.end, totals, s.firstLines(), s.gridHeight());
      if (band.end > band.begin) Spread(spread, footprint, reach, sink, band);
      team_.Meet();

      // The line sums entering the band: the window's, moved over the bands above.
      Word* start = s.Start(k);
      std::copy(s.carry().begin(), s.carry().end(), start);
      for (int above = 0; above < k; ++above)
        Advance(layout, start, s.Totals(above), bands[size_t(above) + 1] - bands[size_t(above)]);
      if (k == threads - 1) {
        std::copy(start, start + s.lineWords(), s.nextCarry().begin());
        Advance(layout, s.nextCarry().data(), totals, band.end - band.begin);
      }
      Sweep<Cell>& sweep = s.sweep(k);
      sweep.Start(start);
      for (int row = band.begin; row < band.end; ++row) {
        sweep.Row(s.cells() + size_t(row - windowBegin) * s.rowWords(), row);
        Emit(frame, request, s, k, row);
      }
    });
    std::swap(s.carry(), s.nextCarry());
  }
  if (layout.layered) team_.Run([&](int k) { ResolveFoldedRows(frame, request, s, k, threads); });
}

}  // namespace ORBIQ::cpu
