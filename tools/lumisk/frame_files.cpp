/*
 * Expands a run's paths into one set of files per frame, in the order of options.frames.
 */
#include "frame_files.h"

#include <optional>

#include "frame_pattern.h"

namespace lumisk_tool {

std::vector<FrameFiles> FilesOfFrames(const BlurOptions& options) {
  const FrameFiles given{options.colourPath, options.cocPath, options.depthPath,
                         options.outputPath};
  if (options.frames.empty()) return {given};
  // Parses each path once and returns a closure holding its own copies. An empty path has no frame
  // field, so it stays empty in every frame.
  const auto named = [](const std::string& path) {
    const std::optional<FramePattern> pattern = ParseFramePattern(path);
    return [pattern, path](uint32_t frame) { return pattern ? FramePath(*pattern, frame) : path; };
  };
  const auto colour = named(given.colourPath), coc = named(given.cocPath),
             depth = named(given.depthPath), output = named(given.outputPath);
  std::vector<FrameFiles> files;
  files.reserve(options.frames.size());
  for (uint32_t frame : options.frames)
    files.push_back({colour(frame), coc(frame), depth(frame), output(frame)});
  return files;
}

}  // namespace lumisk_tool
