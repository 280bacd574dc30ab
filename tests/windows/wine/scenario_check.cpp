/*
 * Runs the scenario's steps in order, records what each makes the device do, and compares that
 * record with the expected one at the same index. Differences go into failures and the run carries
 * on, so the counts cover failed steps too.
 */
#include "scenario_check.h"

#include "object_rules.h"
#include "scenario.h"

namespace wine_check {
namespace {

// The linear search keeps the order of first calls, which a map sorted by name would lose: A, B, A
// gives A 2, B 1.
void Count(std::vector<std::pair<std::string, int>>& calls, const std::string& name) {
  for (auto& [call, count] : calls)
    if (call == name) {
      ++count;
      return;
    }
  calls.emplace_back(name, 1);
}

}  // namespace

ScenarioCounts CheckScenario(const ORBIQ::LUMISK_DESC& desc, ID3D11DeviceContext* context,
                             CallRecorder& recorder, std::span<const StepRecord> expected,
                             std::span<const ORBIQ::LUMISK_FOOTPRINT> footprints,
                             Failures& failures) {
  ScenarioCounts counts;
  const std::vector<Step> steps = Scenario(footprints);
  if (steps.size() != expected.size())
    failures.Add("the scenario has " + std::to_string(steps.size()) + " steps, the listing " +
                 std::to_string(expected.size()));
  for (size_t i = 0; i < steps.size(); ++i) {
    recorder.Begin();
    const ORBIQ::LUMISK_RETURN_CODE result = Run(steps[i], desc);
    StepRecord seen = recorder.End();
    seen.step = Describe(steps[i]);
    seen.result = result;

    Count(counts.calls, CallName(steps[i].call));
    counts.objects += seen.created.size();
    counts.clears += seen.cleared.size();
    counts.dispatches += seen.dispatches.size();
    if (result != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
      failures.Add(seen.step + " returned " + std::to_string(int{result}));
    if (RendersFrame(steps[i].call) && !seen.created.empty())
      failures.Add(seen.step + " created " + std::to_string(seen.created.size()) + " objects");
    CheckCreatedObjects(seen.step, recorder.CreatedInCall(), failures);
    // Steps beyond the listing still run and count, but have nothing to be compared with; the size
    // check has already reported them.
    if (i < expected.size()) {
      const std::string difference = FirstDifference(expected[i], seen);
      if (!difference.empty()) failures.Add(seen.step + ": " + difference);
    }
  }

  // A context keeps what is bound alive: what the last frame left bound goes.
  context->ClearState();
  // One failure for each object named, so an empty list adds nothing.
  for (const std::string& held : recorder.ReleaseAll())
    failures.Add("after Lumisk_Release, something still holds " + held);
  return counts;
}

}  // namespace wine_check
