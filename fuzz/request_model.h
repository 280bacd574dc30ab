// What a call asks of the effect, by the rules of include/lumisk.h alone: the
// options a LUMISK_OPTIONS holds for the library, and the grids a resize for
// them creates and a frame with them needs.
#pragma once

#include <cstdint>

#include "lumisk.h"

namespace fuzz {

struct Request {
  ORBIQ::LUMISK_FOOTPRINT footprint;
  ORBIQ::LUMISK_PRECISION precision;
  ORBIQ::LUMISK_ENCODING encoding;
  ORBIQ::LUMISK_FIELDS fields;
};

// What Lumisk_Resize and the three frame calls ask for: 32-bit sums, gamma, one field.
Request PlainRequest(ORBIQ::LUMISK_FOOTPRINT footprint);

// SUCCESS with the request filled in, or the code an entry point gives for
// options it cannot read, before any other check.
ORBIQ::LUMISK_RETURN_CODE ReadRequest(const ORBIQ::LUMISK_OPTIONS& options, Request& request);

// Accumulation grids, counted by what they are for.
struct Grids {
  uint32_t perField = 0;    // the footprint's grids in each field; 0 for no grids at all
  bool nearAndFar = false;  // the near field's grids, as many again, and the far field's fill

  // Whether a frame that needs `needed` finds every one of its grids here.
  bool Hold(const Grids& needed) const;
};

// The grids a resize for the request creates, which are the ones its frames bind.
Grids GridsFor(const Request& request);

}  // namespace fuzz
