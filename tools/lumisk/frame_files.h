// The files each frame of a run reads and writes.
#pragma once

#include <string>
#include <vector>

#include "command_line.h"

namespace lumisk_tool {

// The files of one frame; cocPath or depthPath is empty, as in BlurOptions.
struct FrameFiles {
  std::string colourPath, cocPath, depthPath, outputPath;
};

// Every frame's files: the options' own for a single frame, else each
// pattern's name for the frame (an input that is no pattern serves them all).
std::vector<FrameFiles> FilesOfFrames(const BlurOptions& options);

}  // namespace lumisk_tool
