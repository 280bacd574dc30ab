// The CPU engine: a frame's kept grid rows a stripe at a time, top to
// bottom (cpu_plan.h). For each stripe every thread spreads into its own
// tile of columns the deltas of its pixels that land in the stripe, with no
// atomics; then the threads sum the stripe along the lines, each its share of
// them, from the line sums the stripes above left, adding up the tiles where
// they overlap; then along the rows, each its share of them, and resolve,
// while the next stripe is spread. Sums are those of the kernels, exactly, so
// the output does not depend on the thread count or the stripes.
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

// The most a stripe's cells take by default, the tiles' and the stripe's
// sums: stripes hold fewer rows when a row is wide or holds many grids, so
// that a frame's memory grows with neither its height nor its threads. Each
// stripe visits again the pixels whose footprints reach into it: a 1920 x
// 1080 frame of one field at radius 64 in 64-bit sums takes stripes of 48
// rows, whose reach is about three times that.
inline constexpr size_t kStripeBytes = size_t{64} << 20;

class Engine {
 public:
  explicit Engine(int threads, size_t stripeBytes = kStripeBytes);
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
  size_t stripeBytes_;
  // What a frame needs beyond its images, kept for the next frame of its kind.
  std::unique_ptr<Storage<Cells32>> storage32_;
  std::unique_ptr<Storage<Cells64>> storage64_;
  std::unique_ptr<Storage<AlphaCells32>> alphaStorage32_;
  std::unique_ptr<Storage<AlphaCells64>> alphaStorage64_;
};

}  // namespace ORBIQ::cpu
