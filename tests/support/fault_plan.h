// Which creations and mappings the recording device refuses. Counts start when
// a fault is armed, so objects a test makes beforehand do not shift them.
#pragma once

#include <d3d11.h>

#include <optional>

namespace lumisk_test {

// How a refused Map answers. provideData hands out a writable pointer anyway,
// to check that the caller trusts the HRESULT and not only pData.
struct MapFault {
  HRESULT result = E_FAIL;
  bool provideData = false;
};

class FaultPlan {
 public:
  // The nth Create* call from now (1 = the next), of any kind, returns result
  // and hands out null. One creation fault is armed at a time.
  void FailCreation(int nth, HRESULT result = E_OUTOFMEMORY);
  // Every Map from now on is refused with fault.
  void FailEveryMap(MapFault fault = {});
  // The nth Map call from now (1 = the next) is refused with fault.
  void FailNthMap(int nth, MapFault fault = {});

  // Called by the device once per Create* call: the HRESULT to return if this
  // creation is to fail.
  std::optional<HRESULT> NextCreation();
  // Called by the context once per Map call: the fault if this map is to fail.
  std::optional<MapFault> NextMap();

 private:
  int creationCountdown_ = 0;  // 0: no creation fault armed
  HRESULT creationResult_ = E_OUTOFMEMORY;
  int mapCountdown_ = 0;  // 0: no single map fault armed
  MapFault nthMapFault_;
  std::optional<MapFault> everyMapFault_;
};

}  // namespace lumisk_test
