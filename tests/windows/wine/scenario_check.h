// The scenario (scenario.h) run on lumisk.dll under Wine, each step recorded
// by the device hooks and held to what the Linux build's library did on the
// recording device and planned (step_listing.h): the same result, the same
// objects by name, the same clears and the same dispatches, kernel, groups
// and views. Frames create nothing. Each step's objects also follow the rules
// of object_rules.h. After the last step, Lumisk_Release, the library holds
// none of them any more.
#pragma once

#include <span>
#include <string>
#include <utility>
#include <vector>

#include "call_recorder.h"
#include "failures.h"
#include "lumisk.h"
#include "step_listing.h"

namespace wine_check {

struct ScenarioCounts {
  std::vector<std::pair<std::string, int>> calls;  // by entry point, in the order first made
  size_t objects = 0;
  size_t clears = 0;
  size_t dispatches = 0;
};

ScenarioCounts CheckScenario(const ORBIQ::LUMISK_DESC& desc, ID3D11DeviceContext* context,
                             CallRecorder& recorder, std::span<const StepRecord> expected,
                             std::span<const ORBIQ::LUMISK_FOOTPRINT> footprints,
                             Failures& failures);

}  // namespace wine_check
