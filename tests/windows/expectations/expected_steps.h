// The scenario run by this build's library on the recording device: what each
// step creates, by the names the library gives its objects, and for each frame
// what the library's own plan (PlanFrame) clears and dispatches, on the
// objects that step's state holds.
#pragma once

#include <string>
#include <vector>

#include "step_listing.h"

namespace wine_check {

// False, with why, when a step does not succeed here or the device saw misuse.
bool ExpectedSteps(std::vector<StepRecord>& records, std::string& error);

}  // namespace wine_check
