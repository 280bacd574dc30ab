// The CPU engine: a frame's grids in windows of rows, each window in bands
// of rows, one band a thread. Every thread spreads into its band the deltas
// that land there, with no atomics; once all have, each works out the line
// sums that enter its band from the totals of the bands above, sweeps its
// rows with running sums and resolves them. Sums are those of the kernels,
// exactly, so the output does not depend on the thread count.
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

// The most the grids of one window take by default: windows hold fewer rows
// when a row is wide or holds many grids, so that a frame's memory does not
// grow with its height. A 1920 x 1080 frame of one field at radius 64 in
// 64-bit sums (239 MB of grids) fits one window: every further window
// visits again the pixels whose footprints reach across its top.
inline constexpr size_t kWindowBytes = size_t{256} << 20;

class Engine {
 public:
  explicit Engine(int threads, size_t windowBytes = kWindowBytes);
  ~Engine();

  int threads() const { return team_.size(); }

  // Blurs the frame as the request asks. Throws std::bad_alloc when the
  // memory for its grids runs out; the output is then not written.
  void Render(const Frame& frame, const FrameRequest& request);

 private:
  // The adjusted coc and the cuts of the image's pixels, on the team.
  void FindOcclusion(const Image& image, int maxRadius, float* coc, uint8_t* cuts);

  template <typename Cell>
  void RenderAt(const Frame& frame, const FrameRequest& request,
                std::unique_ptr<Storage<Cell>>& storage);

  ThreadTeam team_;
  size_t windowBytes_;
  // What a frame needs beyond its images, kept for the next frame of its kind.
  std::unique_ptr<Storage<Cells32>> storage32_;
  std::unique_ptr<Storage<Cells64>> storage64_;
  std::unique_ptr<Storage<AlphaCells32>> alphaStorage32_;
  std::unique_ptr<Storage<AlphaCells64>> alphaStorage64_;
};

}  // namespace ORBIQ::cpu
