// The result codes the public entry points must give, worked out from the
// calls so far by the rules of the public header, apart from the library's
// own code, so that the fuzzer can hold each call's result against it.
#pragma once

#include <cstdint>

#include "lumisk.h"

namespace fuzz {

class EffectModel {
 public:
  // Each takes the call's descriptor and its actual result, updates the model
  // and says whether the result is one the call may give. When allocations
  // may fail (faultArmed), an initialise or resize that passes its checks may
  // give FAIL as well as SUCCESS.
  bool Initialize(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual,
                  bool faultArmed);
  bool Resize(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  bool Frame(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual) const;
  void Release();

 private:
  bool initialized_ = false;  // kernels, constant buffer and sampler all exist
  bool sized_ = false;        // both accumulation buffers and views exist
  // The geometry of the last resize that got past its checks; a release keeps it.
  uint64_t padding_ = 0, bufferWidth_ = 0, bufferHeight_ = 0;
};

}  // namespace fuzz
