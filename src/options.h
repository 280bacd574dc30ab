// The options of the entry points that take a LUMISK_OPTIONS, checked and read.
#pragma once

#include "frame.h"
#include "lumisk.h"

namespace ORBIQ {

// SUCCESS with the request filled in, OPTIONS_TOO_SMALL for a structSize below
// the first version's, or UNKNOWN_OPTION for a field this version does not know.
LUMISK_RETURN_CODE ReadOptions(const LUMISK_OPTIONS& options, FrameRequest& request);

}  // namespace ORBIQ
