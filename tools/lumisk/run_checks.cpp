#include "run_checks.h"

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "output_target.h"
#include "tile_plan.h"
#include "tool_error.h"

namespace lumisk_tool {
namespace {

// An input as a message names it: "--coc c.0003.exr".
struct NamedInput {
  const char* option;
  std::string path;
};

// The path with its links followed, as far as there is something to follow.
std::string Resolved(const std::string& path) {
  std::error_code error;
  const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, error);
  if (!error) return resolved.string();
  return std::filesystem::absolute(path, error).lexically_normal().string();
}

// The file behind path, by device and inode, when there is one.
std::optional<std::pair<dev_t, ino_t>> FileOf(const std::string& path) {
  struct stat status = {};
  if (stat(path.c_str(), &status) != 0) return std::nullopt;
  return std::make_pair(status.st_dev, status.st_ino);
}

class Inputs {
 public:
  void Add(const char* option, const std::string& path) {
    if (path.empty() || !given_.insert(path).second) return;
    const NamedInput input{option, path};
    byPath_.emplace(Resolved(path), input);
    if (const auto file = FileOf(path)) byFile_.emplace(*file, input);
  }

  // The input that writing output would replace, if any.
  const NamedInput* ReplacedBy(const std::string& output) const {
    const std::string target = ResolveOutputTarget(output).path;
    if (const auto named = byPath_.find(Resolved(target)); named != byPath_.end())
      return &named->second;
    if (const auto file = FileOf(target))
      if (const auto same = byFile_.find(*file); same != byFile_.end()) return &same->second;
    return nullptr;
  }

 private:
  std::set<std::string> given_;  // each path once, however many frames share it
  std::map<std::string, NamedInput> byPath_;
  std::map<std::pair<dev_t, ino_t>, NamedInput> byFile_;
};

}  // namespace

void CheckBeforeReading(const std::vector<FrameFiles>& frames) {
  ForcedGridLimitBytes();  // for its check: the device reads the variable only later
  Inputs inputs;
  for (const FrameFiles& frame : frames) {
    inputs.Add("COLOUR", frame.colourPath);
    inputs.Add("--coc", frame.cocPath);
    inputs.Add("--depth", frame.depthPath);
  }
  for (const FrameFiles& frame : frames)
    if (const NamedInput* input = inputs.ReplacedBy(frame.outputPath))
      throw BadUsage("--output " + frame.outputPath + " would replace the input " + input->option +
                     " " + input->path + "; write the output elsewhere");
}

}  // namespace lumisk_tool
