// What a run checks before it reads a file, so that a mistake costs nothing
// and touches nothing.
#pragma once

#include <vector>

#include "frame_files.h"

namespace lumisk_tool {

// Throws BadUsage when LUMISK_TILE_LIMIT_BYTES is malformed, or when an
// output of any frame would replace an input of any frame: the same file once
// links are followed, under the same name or another (a hard link), or, for
// an input not there yet, the same name. Throws BadInput, as writing it
// would, for an output that is no regular file.
void CheckBeforeReading(const std::vector<FrameFiles>& frames);

}  // namespace lumisk_tool
