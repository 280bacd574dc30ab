/*
 * Cuts the library's frame plan down to a single pass and records that alone. PassCount and
 * PassName read a plan made from the options only, while RecordPass plans with the real descriptor
 * and state, so the library must be set up for it first. Pass numbers run from 0 to PassCount - 1
 * and are not checked.
 */
#include "passes.h"

#include "harness.h"
#include "lumisk_state.h"
#include "options.h"

namespace bench {
namespace {

// The plan with only the clears (pass 0) or only one step left in it.
ORBIQ::FramePlan PlanOfPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options,
                            int pass) {
  ORBIQ::FramePlan plan = ORBIQ::PlanFrame(*desc.state, desc, RequestFor(options));
  if (pass == 0) {
    plan.stepCount = 0;
  } else {
    plan.clearCount = 0;
    // The wanted step moves to the front, as a count of one keeps only the first: pass 3 copies
    // steps[2] into steps[0].
    plan.steps[0] = plan.steps[pass - 1];
    plan.stepCount = 1;
  }
  return plan;
}

// The plan's steps depend on the options alone; sizes and views do not change them.
ORBIQ::FramePlan PlanOfAnyFrame(const ORBIQ::LUMISK_OPTIONS& options) {
  // Only the step count and kernels are read from this plan; with no size or view it is not one to
  // record.
  ORBIQ::LUMISK_DESC desc;
  desc.sourceWidth = desc.sourceHeight = 0;
  desc.resultView = nullptr;
  return ORBIQ::PlanFrame(ORBIQ::LumiskState{}, desc, RequestFor(options));
}

}  // namespace

ORBIQ::FrameRequest RequestFor(const ORBIQ::LUMISK_OPTIONS& options) {
  ORBIQ::FrameRequest request;
  if (ORBIQ::ReadOptions(options, request) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    Fail("reading the options");
  return request;
}

int PassCount(const ORBIQ::LUMISK_OPTIONS& options) {
  return 1 + PlanOfAnyFrame(options).stepCount;
}

std::string PassName(const ORBIQ::LUMISK_OPTIONS& options, int pass) {
  if (pass == 0) return "clear";
  const ORBIQ::FrameStep& step = PlanOfAnyFrame(options).steps[pass - 1];
  for (const ORBIQ::KernelCode& kernel : ORBIQ::kKernels)
    if (kernel.id == step.kernel) return std::to_string(pass) + ":" + kernel.name;
  return std::to_string(pass);
}

void RecordPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options, int pass) {
  if (!ORBIQ::RecordPlan(*desc.state, desc, PlanOfPass(desc, options, pass)))
    Fail("recording a pass");
}

}  // namespace bench
