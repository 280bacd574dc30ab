// The result codes the public entry points must give, worked out from the
// calls so far by the rules of the public header, apart from the library's
// own code, so that the fuzzer can hold each call's result against it.
#pragma once

#include <cstdint>

#include "grid_geometry.h"
#include "lumisk.h"

namespace fuzz {

class EffectModel {
 public:
  // Each takes the call's descriptor and its actual result, updates the model
  // and says whether the result is one the call may give. When allocations
  // may fail (faultArmed), an initialise, resize or frame that passes its
  // checks may give FAIL as well as SUCCESS: a frame's constant-buffer upload
  // may need a new version of the buffer.
  bool Initialize(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual,
                  bool faultArmed);
  bool Resize(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  bool Frame(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_RETURN_CODE actual,
             bool faultArmed) const;
  void Release();

 private:
  bool initialized_ = false;  // kernels, constant buffer and sampler all exist
  bool sized_ = false;        // both accumulation buffers and views exist
  // The geometry of the last resize that got past its checks; a release keeps it.
  ORBIQ::GridGeometry grid_ = {};
};

}  // namespace fuzz
