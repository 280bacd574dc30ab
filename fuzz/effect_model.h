// The result codes the public entry points must give, worked out from the
// calls so far by the rules of the public header, apart from the library's
// own code, so that the fuzzer can hold each call's result against it.
#pragma once

#include <cstdint>
#include <vector>

#include "lumisk.h"
#include "request_model.h"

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
  // Lumisk_Resize is a resize for PlainRequest(TENT), and the three frame
  // calls are frames for the PlainRequest of their footprints.
  bool Resize(const ORBIQ::LUMISK_DESC& desc, const Request& request,
              ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  bool Frame(const ORBIQ::LUMISK_DESC& desc, const Request& request,
             ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  bool ResizeWithOptions(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options,
                         ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  bool FrameWithOptions(const ORBIQ::LUMISK_DESC& desc, const ORBIQ::LUMISK_OPTIONS& options,
                        ORBIQ::LUMISK_RETURN_CODE actual, bool faultArmed);
  void Release();

 private:
  // What the last resize left: the size, radius and precision it was called
  // with and the grids it created.
  struct Sized {
    uint32_t width = 0, height = 0, maxRadius = 0;
    ORBIQ::LUMISK_PRECISION precision = ORBIQ::LUMISK_PRECISION_32;
    bool alpha = false;  // the cells hold alpha's sums too
    Grids grids;         // none until a resize creates them
    // A creation of that resize failed: any of its grids, or a kernel its
    // frames run, may be missing.
    bool partial = false;
  };
  // Which codes a frame may give against one of the states a resize may have left.
  static uint32_t FrameCodes(const Sized& sized, const ORBIQ::LUMISK_DESC& desc,
                             const Request& request, bool faultArmed);

  bool initialized_ = false;  // kernels, constant buffer and sampler all exist
  // Every state the grids may be in. One, unless a resize failed under a
  // fault: it may have left the effect as it was or made part of the new
  // grids, so both stay possible until a frame tells them apart or a resize
  // or release replaces them.
  std::vector<Sized> possible_ = {Sized{}};
};

}  // namespace fuzz
