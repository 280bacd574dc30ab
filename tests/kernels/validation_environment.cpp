// Fails the run when the Vulkan validation layer reported anything: a frame
// that gives the right numbers through invalid Vulkan usage is still wrong.
#include <gtest/gtest.h>

#include "d3d11_vulkan.h"

namespace {

class NoValidationMessages : public testing::Environment {
 public:
  void TearDown() override {
    EXPECT_EQ(d3d11vk::ValidationMessageCount(), 0u) << "see the messages on standard error";
  }
};

[[maybe_unused]] testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new NoValidationMessages);

}  // namespace
