// The progress bar of a sequence: frames done, their rate and the time left,
// redrawn on one line.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "progress_report.h"

namespace {

TEST(ProgressReport, TheBarCountsFramesWithTheirRateAndTheTimeLeft) {
  std::ostringstream out;
  lumisk_tool::ProgressReport progress(lumisk_tool::ProgressReport::Style::kBar, 4, out);
  progress.FrameWritten("o.0001.exr");
  progress.FrameWritten("o.0002.exr");
  const std::string bar = out.str();
  const size_t last = bar.rfind('\r');
  ASSERT_NE(last, std::string::npos);
  const std::string line = bar.substr(last);
  EXPECT_EQ(line.rfind("\r[###############               ] 2/4 frames, ", 0), 0u) << line;
  EXPECT_NE(line.find(" frames/s"), std::string::npos) << line;
  EXPECT_NE(line.find(" left"), std::string::npos) << line;
  EXPECT_EQ(bar.find('\n'), std::string::npos);  // it redraws one line
  progress.Finish();
  EXPECT_EQ(out.str().back(), '\n');
}

}  // namespace
