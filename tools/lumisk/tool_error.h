// The one way the tool reports a failure: a message that names the file or
// option at fault, and the exit status that tells scripts what kind it was.
#pragma once

#include <stdexcept>
#include <string>

namespace lumisk_tool {

enum class ExitStatus : int {
  kSuccess = 0,
  kBadInput = 1,
  kBadUsage = 2,
  kDeviceFailure = 3,
};

// What each status means, as --help lists them.
struct ExitStatusMeaning {
  ExitStatus status;
  const char* meaning;
};
inline constexpr ExitStatusMeaning kExitStatusMeanings[] = {
    {ExitStatus::kSuccess, "success"},
    {ExitStatus::kBadInput,
     "a file is missing, unreadable or unwritable, or holds unusable values"},
    {ExitStatus::kBadUsage, "the command line is wrong, or an output would replace an input"},
    {ExitStatus::kDeviceFailure,
     "the Vulkan device or the library refused; the library's result code is named"},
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
