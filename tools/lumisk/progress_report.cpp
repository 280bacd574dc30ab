/*
 * FrameWritten counts a finished frame, then prints its line or redraws the bar; Finish ends the
 * bar's line after the last one. Rate and time left rest on the average since construction, so
 * time spent before the first frame counts too.
 */
#include "progress_report.h"

#include <unistd.h>

#include <cstdio>

namespace lumisk_tool {
namespace {

constexpr int kBarWidth = 30;

std::string MinutesAndSeconds(double seconds) {
  // Rounds to the nearest second: 89.6 becomes 90 and prints as 1:30.
  const long whole = static_cast<long>(seconds + 0.5);
  char text[32];
  std::snprintf(text, sizeof text, "%ld:%02ld", whole / 60, whole % 60);
  return text;
}

}  // namespace

ProgressReport::Style ProgressReport::StyleFor(bool quiet) {
  if (quiet) return Style::kQuiet;
  return isatty(STDERR_FILENO) ? Style::kBar : Style::kLines;
}

ProgressReport::ProgressReport(Style style, size_t total, std::ostream& out)
    : style_(style), total_(total), out_(out) {}

void ProgressReport::FrameWritten(const std::string& outputPath) {
  ++done_;
  if (style_ == Style::kLines)
    out_ << "frame " << done_ << '/' << total_ << ": " << outputPath << std::endl;
  else if (style_ == Style::kBar)
    DrawBar();
}

void ProgressReport::Finish() {
  // Before the first frame no bar has been drawn, so there is no line to end.
  if (style_ == Style::kBar && done_) out_ << std::endl;
}

void ProgressReport::DrawBar() {
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
  const double perSecond = seconds > 0.0 ? done_ / seconds : 0.0;
  // 3 of 8 frames fill 30 * 3 / 8 = 11 cells and leave 19 blank. total_ must be above 0 and done_
  // no larger than it.
  const int filled = static_cast<int>(kBarWidth * done_ / total_);
  char rate[32];
  std::snprintf(rate, sizeof rate, "%.2f", perSecond);
  out_ << "\r[" << std::string(filled, '#') << std::string(kBarWidth - filled, ' ') << "] " << done_
       << '/' << total_ << " frames, " << rate << " frames/s";
  if (perSecond > 0.0) out_ << ", " << MinutesAndSeconds((total_ - done_) / perSecond) << " left";
  out_ << "\x1b[K" << std::flush;  // clears what a longer earlier line left
}

}  // namespace lumisk_tool
