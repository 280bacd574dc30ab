// Every Vulkan object creation and memory allocation that Lumisk_Initialize or
// Lumisk_Resize reaches, made to fail in turn: the entry point returns FAIL, a
// release leaves no object of the library, the device goes without the
// validation layer finding a Vulkan object left, and a fresh set-up on a new
// device gives the frames of a run without faults.
#include "case_names.h"
#include "d3d11_vulkan.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;
using ORBIQ::LUMISK_RETURN_CODE;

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

// One frame of each footprint a Lumisk_Resize has the grids for, each into an
// output holding the sentinel.
std::vector<std::vector<Rgba>> RenderAll(Scene& scene, LUMISK_RETURN_CODE expected) {
  std::vector<std::vector<Rgba>> outputs;
  for (Footprint footprint : kit::FrameCallFootprints()) {
    scene.ClearOutput();
    EXPECT_EQ(kit::Render(footprint, scene.desc), expected) << footprint;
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
        SCOPED_TRACE(kit::NameOf(kit::AllFootprints()[v]));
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

// Each Map a frame makes, refused in turn: the frame returns FAIL, writes no
// output pixel and leaves nothing bound, so that a release frees every object
// of the library at once; the next frame gives the image of a run without
// faults.
class FailedMap : public SceneTest, public ::testing::WithParamInterface<Footprint> {
 protected:
  void TearDown() override {
    d3d11vk::FailNthMap(0);
    SceneTest::TearDown();
  }
};

TEST_P(FailedMap, StopsTheFrameAndLeavesNothingBound) {
  const Footprint footprint = GetParam();
  Load(RandomImage(kWidth, kHeight, 4.0f, 6.0f, 43), 4, 16);
  const uint64_t liveBeforeInitialize = d3d11vk::LiveObjectCount();
  MakeReady();
  const uint64_t before = d3d11vk::MapCount();
  const std::vector<Rgba> expected = Frame(footprint, desc());
  const uint64_t reached = d3d11vk::MapCount() - before - 1;  // the read-back maps once
  ASSERT_GT(reached, 0u) << "a frame that maps nothing cannot be tested this way";
  scene().UnbindLeftovers();

  for (uint64_t n = 1; n <= reached; ++n) {
    SCOPED_TRACE(::testing::Message() << "map " << n << " of " << reached);
    scene().ClearOutput();
    d3d11vk::FailNthMap(n);
    EXPECT_EQ(kit::Render(footprint, desc()), ORBIQ::LUMISK_RETURN_CODE_FAIL);
    d3d11vk::FailNthMap(0);
    ExpectUntouched(scene().ReadOutput());

    ORBIQ::Lumisk_Release(desc());
    EXPECT_EQ(d3d11vk::LiveObjectCount(), liveBeforeInitialize)
        << "the refused frame left objects of the library bound";
    MakeReady();
    ExpectBitIdentical(Frame(footprint, desc()), expected);
    scene().UnbindLeftovers();
  }
}

INSTANTIATE_TEST_SUITE_P(Footprints, FailedMap, ::testing::ValuesIn(kit::AllFootprints()),
                         FootprintOnlyName());

}  // namespace
}  // namespace reliability
