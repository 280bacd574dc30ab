#include "frame_passes.h"

#include <algorithm>
#include <iterator>

#include "constants.h"
#include "footprint_list.h"

namespace ORBIQ {
namespace {

// Where a field's grids sit among the GridIds: the footprint names A to C.
constexpr int kNearGrids = kNearGridA - kGridA;
constexpr int kFillGrids = kFillGridA - kGridA;
// The layered spread binds the far grids from u0, the near ones a field's
// slots up and the fill after them (kernels/constants.h).
constexpr int kNearSlots = LUMISK_SLOT_NEAR_GRID_A - LUMISK_SLOT_GRID_A;
constexpr int kFillSlot = LUMISK_SLOT_FILL;
static_assert(LUMISK_SLOT_GRID_A == 0 && LUMISK_SLOT_GRID_B == 1 && LUMISK_SLOT_GRID_C == 2 &&
                  LUMISK_SLOT_NEAR_GRID_B == LUMISK_SLOT_NEAR_GRID_A + 1 &&
                  LUMISK_SLOT_NEAR_GRID_C == LUMISK_SLOT_NEAR_GRID_A + 2 &&
                  kNearSlots == kFootprintGrids && kFillSlot == kNearSlots + kFootprintGrids,
              "a footprint's grids from u0, the near field's after them, then the fill");

// The fill is a box of maxRadius: spread by the layered spread, integrated as
// the box footprint integrates.
constexpr const Footprint& kFillFootprint = kBoxFootprint;

// Occlusion at depth edges runs before the spread: the light edges' coc,
// then the scans along the rows and down the columns, all on the occlusion
// buffer, in the slot the layered spread leaves free.
constexpr int kOcclusionSlot = LUMISK_SLOT_OCCLUSION;
static_assert(kOcclusionSlot == kFillSlot + 1 && kOcclusionSlot < kMaxUavSlots);

constexpr UavSlots OcclusionOnly() {
  UavSlots slots = Uavs({});
  slots[kOcclusionSlot] = kOcclusionView;
  return slots;
}

constexpr Pass kOcclusionPasses[] = {
    {kAdjustCocCS, Coverage::kPixels, Orientation::kNormal, OcclusionOnly(), kNoGrid},
    {kScanRowsCS, Coverage::kImageRows, Orientation::kNormal, OcclusionOnly(), kNoGrid},
    {kScanColumnsCS, Coverage::kImageColumns, Orientation::kNormal, OcclusionOnly(), kNoGrid},
};

// What the frames of a footprint add to a plan: one field runs its setup, its
// passes and the resolve; near and far fields the occlusion passes, the setup,
// the layered spread,
// every integration twice, the fill's integrations and the layered resolve.
constexpr bool FitsThePlan(const Footprint& footprint) {
  const int setup = footprint.setup != kNoKernel ? 1 : 0;
  const int passes = static_cast<int>(PassesOf(footprint).size());
  const int fillIntegrations = static_cast<int>(PassesOf(kFillFootprint).size()) - 1;
  const int occlusion = static_cast<int>(std::size(kOcclusionPasses));
  const int cleared = static_cast<int>(ClearedGrids(footprint).size());
  return setup + passes + 1 <= FramePasses::kMaxPasses &&
         occlusion + setup + 1 + 2 * (passes - 1) + fillIntegrations + 1 <=
             FramePasses::kMaxPasses &&
         2 * cleared + static_cast<int>(ClearedGrids(kFillFootprint).size()) <= kGridCount;
}
static_assert(std::all_of(std::begin(kFootprints), std::end(kFootprints),
                          [](const Footprint* footprint) { return FitsThePlan(*footprint); }),
              "a footprint's frames must fit FramePasses");

// The resolve for each encoding.
constexpr KernelId kResolves[2] = {kResolveCS, kResolveLinearCS};
constexpr KernelId kLayeredResolves[2] = {kResolveLayeredCS, kResolveLayeredLinearCS};

int Moved(int grid, int offset) {
  return grid >= 0 ? grid + offset : grid;
}

// A field's grid moved to the other field's, and nothing for a slot that
// holds no grid: the spread binds its other views once.
int MovedGrid(int grid, int offset) {
  return grid >= 0 ? grid + offset : kNoGrid;
}

Pass MovedTo(const Pass& pass, int offset) {
  Pass moved = pass;
  for (int& grid : moved.uavs) grid = Moved(grid, offset);
  moved.written = Moved(pass.written, offset);
  return moved;
}

// The grid that holds a footprint's sums once its passes have run.
int ResultGrid(const Footprint& footprint) {
  return PassesOf(footprint).back().written;
}

Pass ResolvePass(const KernelId (&kernels)[2], const FrameRequest& request, const UavSlots& uavs) {
  return {kernels[request.encoding], Coverage::kPixels, Orientation::kNormal, uavs, kNoGrid};
}

void Add(FramePasses& frame, const Pass& pass) {
  frame.passes[frame.passCount++] = pass;
}

void Clear(FramePasses& frame, std::span<const int> grids, int offset) {
  for (int grid : grids) frame.cleared[frame.clearCount++] = grid + offset;
}

void AddSetup(FramePasses& frame, const Footprint& footprint) {
  if (footprint.setup != kNoKernel) Add(frame, SetupPassOf(footprint));
}

FramePasses SingleField(const FrameRequest& request) {
  const Footprint& footprint = *request.footprint;
  FramePasses frame = {};
  Clear(frame, ClearedGrids(footprint), 0);
  AddSetup(frame, footprint);
  for (const Pass& pass : PassesOf(footprint)) Add(frame, pass);
  // Normalise and encode every image pixel into the caller's output.
  Add(frame, ResolvePass(kResolves, request, Uavs({ResultGrid(footprint), kNoGrid, kOutputView})));
  return frame;
}

FramePasses NearAndFarFields(const FrameRequest& request) {
  const Footprint& footprint = *request.footprint;
  const Footprint& fill = kFillFootprint;
  FramePasses frame = {};
  Clear(frame, ClearedGrids(footprint), 0);
  Clear(frame, ClearedGrids(footprint), kNearGrids);
  Clear(frame, ClearedGrids(fill), kFillGrids);

  if (request.occluded)
    for (const Pass& pass : kOcclusionPasses) Add(frame, pass);
  AddSetup(frame, footprint);

  const std::array<Pass, 3> passes = PassesOf(footprint), fillPasses = PassesOf(fill);
  Pass spread = passes.front();
  spread.kernel = request.occluded ? footprint.occludedSpread : footprint.layeredSpread;
  for (int slot = 0; slot < kNearSlots; ++slot)
    spread.uavs[slot + kNearSlots] = MovedGrid(spread.uavs[slot], kNearGrids);
  spread.uavs[kFillSlot] = Moved(fillPasses.front().uavs[0], kFillGrids);
  if (request.occluded) spread.uavs[kOcclusionSlot] = kOcclusionView;
  Add(frame, spread);

  for (const Pass& pass : std::span(passes).subspan(1)) {
    Add(frame, pass);
    Add(frame, MovedTo(pass, kNearGrids));
  }
  for (const Pass& pass : std::span(fillPasses).subspan(1)) Add(frame, MovedTo(pass, kFillGrids));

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

ResizePlan FrameNeeds(const FrameRequest& request) {
  const FramePasses passes = PassesOf(request);
  ResizePlan needs;
  needs.grids = GridsOf(passes);
  needs.occlusion = NeedsOcclusion(passes);
  needs.polygonTable = NeedsPolygonRuns(passes);
  if (request.footprint->takesBlades)
    needs.gridPlanes = static_cast<uint32_t>(request.polygon.planes);
  return needs;
}

ResizePlan ResizePlanFor(const FrameRequest& request) {
  ResizePlan plan = FrameNeeds(request);
  if (plan.gridPlanes >= 2) {
    plan.grids.set(kGridB);
    if (plan.gridPlanes >= 3) plan.grids.set(kGridC);
    if (plan.grids[kNearGridA]) {
      plan.grids.set(kNearGridB);
      if (plan.gridPlanes >= 3) plan.grids.set(kNearGridC);
    }
  }
  return plan;
}

bool Holds(const ResizePlan& made, const ResizePlan& wanted) {
  return (wanted.grids & ~made.grids).none() && wanted.gridPlanes <= made.gridPlanes &&
         (made.occlusion || !wanted.occlusion) && (made.polygonTable || !wanted.polygonTable);
}

Integration IntegrationOf(const FrameRequest& request) {
  if (request.footprint->integration.polygonPlanes)
    return PlanesIntegration(request.polygon.planeSlopes, request.polygon.planes);
  return request.footprint->integration;
}

KernelSet KernelsOf(const FramePasses& frame, SumsKind sums) {
  KernelSet kernels;
  for (int i = 0; i < frame.passCount; ++i) kernels.set(KernelFor(frame.passes[i].kernel, sums));
  return kernels;
}

KernelSet KernelsOfFramesOn(const FrameRequest& request, const GridSet& grids) {
  const bool occlusion = NeedsOcclusion(PassesOf(request));
  const LUMISK_FIELDS fieldSettings[] = {LUMISK_FIELDS_SINGLE, request.fields};
  const LUMISK_ENCODING encodings[] = {LUMISK_ENCODING_GAMMA, LUMISK_ENCODING_LINEAR};
  KernelSet kernels;
  for (const Footprint* footprint : kFootprints) {
    // A polygon's frames need its resize: its planes and its table.
    if (footprint->takesBlades && footprint != request.footprint) continue;
    for (LUMISK_FIELDS fields : fieldSettings)
      for (LUMISK_ENCODING encoding : encodings)
        for (bool occluded : {false, occlusion && fields == LUMISK_FIELDS_NEAR_AND_FAR}) {
          const FramePasses passes =
              PassesOf({footprint, request.precision, encoding, fields, occluded, request.alpha});
          if ((GridsOf(passes) & ~grids).none()) kernels |= KernelsOf(passes, request.Sums());
        }
  }
  return kernels;
}

bool NeedsPolygonRuns(const FramePasses& frame) {
  for (int i = 0; i < frame.passCount; ++i)
    for (int slot : frame.passes[i].uavs)
      if (slot == kPolygonRunsView) return true;
  return false;
}

bool NeedsOcclusion(const FramePasses& frame) {
  for (int i = 0; i < frame.passCount; ++i)
    for (int slot : frame.passes[i].uavs)
      if (slot == kOcclusionView) return true;
  return false;
}

GridSet GridsOf(const FramePasses& frame) {
  GridSet grids;
  for (int i = 0; i < frame.passCount; ++i)
    for (int grid : frame.passes[i].uavs)
      if (grid >= 0) grids.set(grid);
  return grids;
}

}  // namespace ORBIQ
