#include "passes.h"

#include "frame.h"
#include "harness.h"
#include "lumisk_state.h"

namespace bench {
namespace {

// The plan with only the clears (pass 0) or only one step left in it.
ORBIQ::FramePlan PlanOfPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::Footprint& footprint,
                            int pass) {
  ORBIQ::FramePlan plan = ORBIQ::PlanFrame(*desc.state, desc, footprint);
  if (pass == 0) {
    plan.stepCount = 0;
  } else {
    plan.clearCount = 0;
    plan.steps[0] = plan.steps[pass - 1];
    plan.stepCount = 1;
  }
  return plan;
}

// The plan's steps depend on the footprint alone; sizes and views do not change them.
ORBIQ::FramePlan PlanOfAnyFrame(const ORBIQ::Footprint& footprint) {
  ORBIQ::LUMISK_DESC desc;
  desc.sourceWidth = desc.sourceHeight = 0;
  desc.resultView = nullptr;
  return ORBIQ::PlanFrame(ORBIQ::LumiskState{}, desc, footprint);
}

}  // namespace

int PassCount(const ORBIQ::Footprint& footprint) {
  return 1 + PlanOfAnyFrame(footprint).stepCount;
}

std::string PassName(const ORBIQ::Footprint& footprint, int pass) {
  if (pass == 0) return "clear";
  const ORBIQ::FrameStep& step = PlanOfAnyFrame(footprint).steps[pass - 1];
  for (const ORBIQ::KernelCode& kernel : ORBIQ::kKernels)
    if (kernel.id == step.kernel) return std::to_string(pass) + ":" + kernel.name;
  return std::to_string(pass);
}

void RecordPass(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::Footprint& footprint, int pass) {
  if (!ORBIQ::RecordPlan(*desc.state, desc, PlanOfPass(desc, footprint, pass)))
    Fail("recording a pass");
}

const ORBIQ::Footprint& LibraryFootprint(const char* name) {
  const ORBIQ::Footprint* footprint = ORBIQ::FootprintNamed(name);
  if (!footprint) Fail("finding the library's footprint");
  return *footprint;
}

}  // namespace bench
