// What a call asks of the effect, by the rules of include/lumisk.h alone: the
// options a LUMISK_OPTIONS holds for the library, and the grids and the
// occlusion buffer a resize for them creates and a frame with them needs.
#pragma once

#include <cstdint>

#include "lumisk.h"

namespace fuzz {

struct Request {
  ORBIQ::LUMISK_FOOTPRINT footprint;
  ORBIQ::LUMISK_PRECISION precision;
  ORBIQ::LUMISK_ENCODING encoding;
  ORBIQ::LUMISK_FIELDS fields;
  ORBIQ::LUMISK_OCCLUSION occlusion;  // as asked for, even in one field
  ORBIQ::LUMISK_ALPHA alpha;
};

// What Lumisk_Resize and the three frame calls ask for: 32-bit sums, gamma,
// one field, no occlusion, no alpha.
Request PlainRequest(ORBIQ::LUMISK_FOOTPRINT footprint);

// SUCCESS with the request filled in, or the code an entry point gives for
// options it cannot read, before any other check.
ORBIQ::LUMISK_RETURN_CODE ReadRequest(const ORBIQ::LUMISK_OPTIONS& options, Request& request);

// Whether the request's frames occlude at depth edges: one field has none.
bool Occluded(const Request& request);

// Accumulation grids, counted by what they are for, and the occlusion buffer.
struct Grids {
  uint32_t perField = 0;    // the footprint's grids in each field; 0 for no grids at all
  bool nearAndFar = false;  // the near field's grids, as many again, and the far field's fill
  bool occlusion = false;   // what an occluded frame finds at depth edges, for the resize's image

  // Whether a frame that needs `needed` finds every one of its grids, and the buffer, here.
  bool Hold(const Grids& needed) const;
};

// The grids and buffer a resize for the request creates, which are the ones its frames bind.
Grids GridsFor(const Request& request);

}  // namespace fuzz
