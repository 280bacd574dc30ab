#include "frame_passes.h"

#include <algorithm>
#include <iterator>

namespace ORBIQ {
namespace {

// Where a field's grids sit among the GridIds: the footprint names A to C.
constexpr int kNearGrids = kNearGridA - kGridA;
constexpr int kFillGrids = kFillGridA - kGridA;
// The layered spread binds the far grids from u0, the near ones from u3 and the
// fill at u6 (kernels/spread.hlsli).
constexpr int kNearSlots = 3;
constexpr int kFillSlot = 6;

// The fill is a box of maxRadius: spread by the layered spread, integrated as
// the box footprint integrates.
const Footprint& FillFootprint() {
  return kBoxFootprint;
}

// The resolve for each precision (rows) and encoding (columns).
constexpr KernelId kResolves[kPrecisionCount][2] = {
    {kResolveCS, kResolveLinearCS},
    {kResolve64CS, kResolveLinear64CS},
};
constexpr KernelId kLayeredResolves[kPrecisionCount][2] = {
    {kResolveLayeredCS, kResolveLayeredLinearCS},
    {kResolveLayered64CS, kResolveLayeredLinear64CS},
};

int Moved(int grid, int offset) {
  return grid >= 0 ? grid + offset : grid;
}

Pass MovedTo(const Pass& pass, int offset) {
  Pass moved = pass;
  for (int& grid : moved.uavs) grid = Moved(grid, offset);
  moved.written = Moved(pass.written, offset);
  return moved;
}

// The grid that holds a footprint's sums once its passes have run.
int ResultGrid(const Footprint& footprint) {
  return footprint.passes.back().written;
}

Pass ResolvePass(const KernelId (&kernels)[kPrecisionCount][2], const FrameRequest& request,
                 const UavSlots& uavs) {
  const KernelId kernel = kernels[PrecisionIndex(request.precision)][request.encoding];
  return {{kernel, kernel}, Coverage::kPixels, Orientation::kNormal, uavs, kNoGrid};
}

void Add(FramePasses& frame, const Pass& pass) {
  frame.passes[frame.passCount++] = pass;
}

void Clear(FramePasses& frame, std::span<const int> grids, int offset) {
  for (int grid : grids) frame.cleared[frame.clearCount++] = grid + offset;
}

FramePasses SingleField(const FrameRequest& request) {
  const Footprint& footprint = *request.footprint;
  FramePasses frame = {};
  Clear(frame, footprint.cleared, 0);
  for (const Pass& pass : footprint.passes) Add(frame, pass);
  // Normalise and encode every image pixel into the caller's output.
  Add(frame, ResolvePass(kResolves, request, Uavs({ResultGrid(footprint), kNoGrid, kOutputView})));
  return frame;
}

FramePasses NearAndFarFields(const FrameRequest& request) {
  const Footprint& footprint = *request.footprint;
  const Footprint& fill = FillFootprint();
  FramePasses frame = {};
  Clear(frame, footprint.cleared, 0);
  Clear(frame, footprint.cleared, kNearGrids);
  Clear(frame, fill.cleared, kFillGrids);

  Pass spread = footprint.passes.front();
  std::copy(std::begin(footprint.layeredSpread), std::end(footprint.layeredSpread),
            std::begin(spread.kernels));
  for (int slot = 0; slot < kNearSlots; ++slot)
    spread.uavs[slot + kNearSlots] = Moved(spread.uavs[slot], kNearGrids);
  spread.uavs[kFillSlot] = Moved(fill.passes.front().uavs[0], kFillGrids);
  Add(frame, spread);

  for (const Pass& pass : footprint.passes.subspan(1)) {
    Add(frame, pass);
    Add(frame, MovedTo(pass, kNearGrids));
  }
  for (const Pass& pass : fill.passes.subspan(1)) Add(frame, MovedTo(pass, kFillGrids));

  const int farResult = ResultGrid(footprint);
  Add(frame, ResolvePass(kLayeredResolves, request,
                         Uavs({farResult, farResult + kNearGrids, kOutputView,
                               ResultGrid(fill) + kFillGrids})));
  return frame;
}

}  // namespace

FramePasses PassesOf(const FrameRequest& request) {
  return request.fields == LUMISK_FIELDS_NEAR_AND_FAR ? NearAndFarFields(request)
                                                      : SingleField(request);
}

GridSet GridsOf(const FrameRequest& request) {
  return GridsOf(PassesOf(request));
}

GridSet GridsOf(const FramePasses& frame) {
  GridSet grids;
  for (int i = 0; i < frame.passCount; ++i)
    for (int grid : frame.passes[i].uavs)
      if (grid >= 0) grids.set(grid);
  return grids;
}

}  // namespace ORBIQ
