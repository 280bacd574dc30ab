// What a sequence run says about its progress on standard error: a bar that
// redraws itself on a terminal, one line per frame otherwise, nothing when quiet.
#pragma once

#include <chrono>
#include <cstddef>
#include <ostream>
#include <string>

namespace lumisk_tool {

class ProgressReport {
 public:
  enum class Style { kQuiet, kLines, kBar };

  // kBar when standard error is a terminal, else kLines; kQuiet when quiet.
  static Style StyleFor(bool quiet);

  ProgressReport(Style style, size_t total, std::ostream& out);

  // Another frame's output is complete.
  void FrameWritten(const std::string& outputPath);
  // Ends the bar's line, so that what follows starts on a line of its own.
  void Finish();

 private:
  void DrawBar();

  Style style_;
  size_t total_;
  size_t done_ = 0;
  std::ostream& out_;
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace lumisk_tool
