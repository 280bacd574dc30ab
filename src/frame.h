// The command sequence one frame records on the caller's immediate context.
#pragma once

#include "lumisk.h"

namespace ORBIQ {

enum class Variant { kTent, kBox, kBlock };

// Records spread, two integrations and resolve for the variant, or returns the
// code that explains why nothing was recorded.
LUMISK_RETURN_CODE RecordFrame(const LUMISK_DESC& desc, Variant variant);

}  // namespace ORBIQ
