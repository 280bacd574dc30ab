/*
 * Counts down to one armed creation or map fault, beside an optional fault for every map.
 */
#include "fault_plan.h"

namespace lumisk_test {

void FaultPlan::FailCreation(int nth, HRESULT result) {
  creationCountdown_ = nth;
  creationResult_ = result;
}

void FaultPlan::FailEveryMap(MapFault fault) {
  everyMapFault_ = fault;
}

void FaultPlan::FailNthMap(int nth, MapFault fault) {
  mapCountdown_ = nth;
  nthMapFault_ = fault;
}

std::optional<HRESULT> FaultPlan::NextCreation() {
  // With nth = 2 the first call lowers the count to 1 and passes, the second reaches 0 and fails,
  // and later calls pass.
  if (creationCountdown_ > 0 && --creationCountdown_ == 0) return creationResult_;
  return std::nullopt;
}

std::optional<MapFault> FaultPlan::NextMap() {
  // The single fault wins over the standing one on its turn.
  if (mapCountdown_ > 0 && --mapCountdown_ == 0) return nthMapFault_;
  return everyMapFault_;
}

}  // namespace lumisk_test
