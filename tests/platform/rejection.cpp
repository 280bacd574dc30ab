#include "rejection.h"

#include <gtest/gtest.h>

#include "d3d11_vulkan.h"

void ExpectRejected(Attempt& attempt, HRESULT expected, uint64_t liveBefore) {
  EXPECT_EQ(attempt.result, expected) << std::hex << "0x" << static_cast<uint32_t>(attempt.result);
  EXPECT_TRUE(attempt.outNulled) << (attempt.outUntouched ? "out pointer left untouched"
                                                          : "an object was returned");
  // Released first: an object returned despite the failure is reported above,
  // not counted twice.
  attempt.object.Reset();
  EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBefore) << "the failed call left objects alive";
}
