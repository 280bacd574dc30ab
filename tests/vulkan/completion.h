// The two ways a renderer tells Lumisk that a frame has completed.
#pragma once

#include <gtest/gtest.h>

namespace interop {

enum class Completion {
  kTimeline,  // the frame's submission signals a timeline value Lumisk was given
  kCall,      // the renderer calls LumiskVk_FramesCompleted after its fence
};

inline const char* NameOf(Completion completion) {
  return completion == Completion::kTimeline ? "Timeline" : "Call";
}

inline auto CompletionName() {
  return [](const ::testing::TestParamInfo<Completion>& info) { return NameOf(info.param); };
}

}  // namespace interop
