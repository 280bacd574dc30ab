// The one way the tool reports a failure: a message that names the file or
// option at fault, and the exit status that tells scripts what kind it was.
#pragma once

#include <stdexcept>
#include <string>

namespace lumisk_tool {

enum class ExitStatus : int {
  kSuccess = 0,
  kBadInput = 1,       // a file is missing, unreadable, unwritable or holds unusable values
  kBadUsage = 2,       // the command line is wrong
  kDeviceFailure = 3,  // the Vulkan device or the library refused
};

class ToolError : public std::runtime_error {
 public:
  ToolError(ExitStatus status, const std::string& message)
      : std::runtime_error(message), status_(status) {}
  ExitStatus status() const { return status_; }

 private:
  ExitStatus status_;
};

inline ToolError BadInput(const std::string& message) {
  return ToolError(ExitStatus::kBadInput, message);
}

inline ToolError BadUsage(const std::string& message) {
  return ToolError(ExitStatus::kBadUsage, message);
}

}  // namespace lumisk_tool
