// The CPU engine: a ring of a frame's kept grid rows moving down it in steps
// (cpu_plan.h). In each step every thread spreads, with no atomics, the
// units of its tile of columns whose deltas first reach the step's rows,
// each delta once, into cells no other thread adds to at the time; then the
// threads sum the step's rows along the lines, each its share of them, from
// the line sums the steps above left, adding up the cells that hold each
// column; then along the rows, each its share of them, and resolve them
// while the next step is spread. Sums are those of the kernels, exactly, so
// the output depends on neither the thread count nor the plan.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <memory>

#include "cpu_sink.h"
#include "cpu_threads.h"
#include "frame_passes.h"

namespace ORBIQ::cpu {

struct Frame {
  Image image;
  float* output = nullptr;  // four floats a pixel
  size_t outputRowBytes = 0;
  int maxRadius = 0;
  int32_t scaleExponent = 0;
};

template <typename Cell>
class Storage;

// What the cells and two steps' line sums may take by default where the plan
// has a choice: fewer rows a step, and tiles with cells of their own, which
// every thread spreads into at once, only as far as this allows; else one
// ring of cells, into which each thread spreads the units that reach its own
// columns. The ring holds the rows a unit's deltas reach and three steps': a
// frame's memory grows with neither its height nor its threads, and the
// 64-bit ring of a 4096 x 2160 frame of one octagon field at radius 64 on 15
// threads takes 85 MB. The limit is for cells of the colour's four lanes;
// cells with alpha's fifth take a fourth more (110 MiB by default), so that a
// frame with alpha keeps the plan of the frame without it.
inline constexpr size_t kCellBytes = size_t{88} << 20;

struct EngineLimits {
  size_t cellBytes = kCellBytes;
  int stepRows = 0;  // grid rows a step; 0 leaves them to the plan
};

class Engine {
 public:
  explicit Engine(int threads, EngineLimits limits = {});
  ~Engine();

  int threads() const { return team_.size(); }

  // Blurs the frame as the request asks. Throws std::bad_alloc when the
  // memory for its grids runs out; the output is then not written.
  void Render(const Frame& frame, const FrameRequest& request);

 private:
  // The adjusted coc and the cuts of the image's pixels, on the team.
  void FindOcclusion(const Image& image, int maxRadius, float* coc, uint8_t* cuts);

  // The table of the frame's polygons, made again only for another polygon,
  // size or part of the image.
  const PolygonTable& PolygonTableFor(const Frame& frame, const FrameRequest& request);

  template <typename Cell>
  void RenderAt(const Frame& frame, const FrameRequest& request,
                std::unique_ptr<Storage<Cell>>& storage);

  ThreadTeam team_;
  EngineLimits limits_;
  // What a frame needs beyond its images, kept for the next frame of its kind.
  std::unique_ptr<Storage<Cells32>> storage32_;
  std::unique_ptr<Storage<Cells64>> storage64_;
  std::unique_ptr<Storage<AlphaCells32>> alphaStorage32_;
  std::unique_ptr<Storage<AlphaCells64>> alphaStorage64_;
  std::unique_ptr<PolygonTable> polygonTable_;
};

}  // namespace ORBIQ::cpu
