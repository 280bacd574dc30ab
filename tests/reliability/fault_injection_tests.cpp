// Every Vulkan object creation and memory allocation that Lumisk_Initialize or
// Lumisk_Resize reaches, made to fail in turn: the entry point returns FAIL, a
// release leaves no object of the library, the device goes without the
// validation layer finding a Vulkan object left, and a fresh set-up on a new
// device gives the frames of a run without faults.
#include "d3d11_vulkan.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using ORBIQ::LUMISK_RETURN_CODE;
using reference::Variant;

enum class Entry { kInitialize, kResize };

constexpr uint32_t kWidth = 18, kHeight = 12;
constexpr uint32_t kMargin = 9;

bool Prepare(Scene& scene) {
  if (!scene.ok() || !scene.Load(RandomImage(kWidth, kHeight, 4.0f, 6.0f, 41), kWidth + kMargin,
                                 kHeight + kMargin))
    return false;
  scene.desc.maxRadius = 4;
  scene.desc.scaleExponent = 16;
  return true;
}

LUMISK_RETURN_CODE Call(Entry entry, const ORBIQ::LUMISK_DESC& desc) {
  return entry == Entry::kInitialize ? ORBIQ::Lumisk_Initialize(desc) : ORBIQ::Lumisk_Resize(desc);
}

// One frame of each variant, each into an output holding the sentinel.
std::vector<std::vector<Rgba>> RenderAll(Scene& scene, LUMISK_RETURN_CODE expected) {
  std::vector<std::vector<Rgba>> outputs;
  for (Variant variant : kVariants) {
    scene.ClearOutput();
    EXPECT_EQ(RunFrame(variant, scene.desc), expected) << VariantName(variant);
    outputs.push_back(scene.ReadOutput());
  }
  return outputs;
}

class FailedCreation : public ::testing::TestWithParam<Entry> {
 protected:
  void SetUp() override {
    liveAtStart_ = d3d11vk::LiveObjectCount();
    messagesAtStart_ = d3d11vk::ValidationMessageCount();
  }
  void TearDown() override { d3d11vk::FailNthAllocation(0); }

  // After a scene is gone, nothing of it may be left.
  void ExpectNothingLeft() {
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveAtStart_) << "objects of the layer outlived it";
    EXPECT_EQ(d3d11vk::ValidationMessageCount(), messagesAtStart_)
        << "the validation layer reported messages";
  }

  uint64_t liveAtStart_ = 0;
  uint64_t messagesAtStart_ = 0;
};

TEST_P(FailedCreation, EveryAllocationFailsCleanly) {
  const Entry entry = GetParam();
  std::vector<std::vector<Rgba>> expected;
  uint64_t reached = 0;
  {
    Scene scene;
    ASSERT_TRUE(Prepare(scene));
    if (entry == Entry::kResize) {
      ASSERT_EQ(ORBIQ::Lumisk_Initialize(scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    }
    const uint64_t before = d3d11vk::AllocationCount();
    ASSERT_EQ(Call(entry, scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    reached = d3d11vk::AllocationCount() - before;
    if (entry == Entry::kInitialize) {
      ASSERT_EQ(ORBIQ::Lumisk_Resize(scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    }
    expected = RenderAll(scene, ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }
  ExpectNothingLeft();
  RecordProperty("allocationsReached", static_cast<int>(reached));
  ASSERT_GT(reached, 0u) << "an entry point that allocates nothing cannot be tested this way";

  // One past the last allocation reached shows that the count covers them all.
  for (uint64_t n = 1; n <= reached + 1; ++n) {
    SCOPED_TRACE(::testing::Message() << "allocation " << n << " of " << reached);
    {
      Scene scene;
      ASSERT_TRUE(Prepare(scene));
      const uint64_t liveBeforeInitialize = d3d11vk::LiveObjectCount();
      if (entry == Entry::kResize) {
        ASSERT_EQ(ORBIQ::Lumisk_Initialize(scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      }
      d3d11vk::FailNthAllocation(n);
      const LUMISK_RETURN_CODE result = Call(entry, scene.desc);
      d3d11vk::FailNthAllocation(0);
      EXPECT_EQ(result,
                n <= reached ? ORBIQ::LUMISK_RETURN_CODE_FAIL : ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      // A resize that failed leaves the buffers it could make, which no frame uses.
      if (entry == Entry::kResize && n <= reached) {
        for (const auto& output : RenderAll(scene, ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL)) {
          EXPECT_TRUE(OutsideUntouched(output, kWidth + kMargin, 0, 0)) << "a refused frame wrote";
        }
      }
      ORBIQ::Lumisk_Release(scene.desc);
      EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBeforeInitialize)
          << "objects of the library outlived its release";

      ASSERT_EQ(ORBIQ::Lumisk_Initialize(scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      ASSERT_EQ(ORBIQ::Lumisk_Resize(scene.desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      const auto outputs = RenderAll(scene, ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
      for (size_t v = 0; v < outputs.size(); ++v) {
        SCOPED_TRACE(VariantName(kVariants[v]));
        ExpectBitIdentical(outputs[v], expected[v]);
      }
      ORBIQ::Lumisk_Release(scene.desc);
      scene.UnbindLeftovers();
      EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBeforeInitialize)
          << "objects of the library outlived its release after frames";
    }
    ExpectNothingLeft();
  }
}

INSTANTIATE_TEST_SUITE_P(EntryPoints, FailedCreation,
                         ::testing::Values(Entry::kInitialize, Entry::kResize),
                         [](const auto& instance) {
                           return instance.param == Entry::kInitialize ? "Initialize" : "Resize";
                         });

}  // namespace
}  // namespace reliability
