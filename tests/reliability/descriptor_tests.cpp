// Descriptors with a field out of range or null, given to each entry point of
// a ready effect: each gets its result code, and a call that fails changes
// nothing: the output is not written and the next good frame is the same.
#include <cstdint>
#include <functional>

#include "../foundation/case_name.h"
#include "case_names.h"
#include "images.h"
#include "scene_test.h"

namespace reliability {
namespace {

using kit::Footprint;
using ORBIQ::LUMISK_DESC;
using ORBIQ::LUMISK_RETURN_CODE;

// Spoils a copy of a good descriptor, hands it to initialise, resize or a frame of each footprint,
// and checks the result code. Frames of a ready effect are kept beforehand and rendered again
// afterwards with the good descriptor, and must match bit for bit. The table pairs each change
// with its entry point and code, which also fixes the test that wins when two fields are bad.
enum class Call { kInitialize, kResize, kEveryFrame };

// The change edits a copy of the ready descriptor in place, so a case names just the fields it
// spoils and the rest keep their good values.
struct DescriptorCase {
  const char* name;
  Call call;
  std::function<void(LUMISK_DESC&)> change;
  LUMISK_RETURN_CODE expected;
};

// Width and height must differ, or the transposed case would change nothing and its frame would
// not be refused.
constexpr uint32_t kWidth = 24, kHeight = 20, kRadius = 6;

class BadDescriptor : public SceneTest, public ::testing::WithParamInterface<DescriptorCase> {};

TEST_P(BadDescriptor, GetsItsCodeAndLeavesTheEffectAsItWas) {
  const DescriptorCase& c = GetParam();
  Load(RandomImage(kWidth, kHeight, 4.0f, 9.0f, 11), kRadius, 16);
  MakeReady();
  // Indexed by position in AllFootprints, which the loops below walk in the same order.
  std::vector<std::vector<Rgba>> before;
  for (Footprint footprint : kit::AllFootprints()) before.push_back(Frame(footprint, desc()));

  // A copy, because the frames at the end need desc() as it was.
  LUMISK_DESC changed = desc();
  c.change(changed);
  switch (c.call) {
    case Call::kInitialize: EXPECT_EQ(ORBIQ::Lumisk_Initialize(changed), c.expected); break;
    case Call::kResize: EXPECT_EQ(ORBIQ::Lumisk_Resize(changed), c.expected); break;
    case Call::kEveryFrame:
      for (size_t v = 0; v < kit::AllFootprints().size(); ++v) {
        SCOPED_TRACE(kit::NameOf(kit::AllFootprints()[v]));
        const auto output = Frame(kit::AllFootprints()[v], changed, c.expected);
        // A frame that does its work is the frame of the unchanged descriptor.
        if (c.expected == ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
          ExpectBitIdentical(output, before[v]);
        else
          ExpectUntouched(output);
      }
      break;
  }

  // Runs after the cases expected to succeed too. Had a refused resize dropped the buffers, these
  // frames would be refused instead of matching.
  for (size_t v = 0; v < kit::AllFootprints().size(); ++v) {
    SCOPED_TRACE(kit::NameOf(kit::AllFootprints()[v]));
    ExpectBitIdentical(Frame(kit::AllFootprints()[v], desc()), before[v]);
  }
}

constexpr auto kInvalidSize = ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE;
constexpr auto kNoDevice = ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE;
constexpr auto kNoContext = ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
constexpr auto kTooSmall = ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;
constexpr auto kSuccess = ORBIQ::LUMISK_RETURN_CODE_SUCCESS;

// The cases that wrap aim at sums done in 32 bits. With kRadius 6, 2 * (6 + 2) is 16 and the width
// becomes 4294967280; their sum is 2^32, which wraps to 0 and would pass for a tiny image. The
// radius case likewise reaches 0 once 2 is added. With both pointers null, initialise reports the
// device rather than the context.
const DescriptorCase kCases[] = {
    {"InitializeWithoutDevice", Call::kInitialize, [](LUMISK_DESC& d) { d.device = nullptr; },
     kNoDevice},
    {"InitializeWithoutContext", Call::kInitialize,
     [](LUMISK_DESC& d) { d.deviceContext = nullptr; }, kNoContext},
    {"InitializeWithNeither", Call::kInitialize,
     [](LUMISK_DESC& d) { d.device = nullptr, d.deviceContext = nullptr; }, kNoDevice},
    {"ResizeWidthAboveLimit", Call::kResize, [](LUMISK_DESC& d) { d.sourceWidth = 16385; },
     kInvalidSize},
    {"ResizeHeightAboveLimit", Call::kResize, [](LUMISK_DESC& d) { d.sourceHeight = 16385; },
     kInvalidSize},
    {"ResizeRadiusAboveLimit", Call::kResize, [](LUMISK_DESC& d) { d.maxRadius = 65; },
     kInvalidSize},
    {"ResizeLargestWidth", Call::kResize, [](LUMISK_DESC& d) { d.sourceWidth = UINT32_MAX; },
     kInvalidSize},
    {"ResizeLargestRadius", Call::kResize, [](LUMISK_DESC& d) { d.maxRadius = UINT32_MAX; },
     kInvalidSize},
    {"ResizeWithoutDevice", Call::kResize, [](LUMISK_DESC& d) { d.device = nullptr; }, kNoDevice},
    // The sizes are tested before the device.
    {"ResizeAboveLimitWithoutDevice", Call::kResize,
     [](LUMISK_DESC& d) { d.sourceWidth = 16385, d.device = nullptr; }, kInvalidSize},
    {"FrameWithoutContext", Call::kEveryFrame, [](LUMISK_DESC& d) { d.deviceContext = nullptr; },
     kNoContext},
    {"FrameOnePixelWider", Call::kEveryFrame, [](LUMISK_DESC& d) { ++d.sourceWidth; }, kTooSmall},
    {"FrameOnePixelTaller", Call::kEveryFrame, [](LUMISK_DESC& d) { ++d.sourceHeight; }, kTooSmall},
    {"FrameLargerRadius", Call::kEveryFrame, [](LUMISK_DESC& d) { ++d.maxRadius; }, kTooSmall},
    // Same area as the resize, but rows longer than the buffers'.
    {"FrameTransposed", Call::kEveryFrame,
     [](LUMISK_DESC& d) { d.sourceWidth = kHeight, d.sourceHeight = kWidth; }, kTooSmall},
    {"FrameWidthThatWraps", Call::kEveryFrame,
     [](LUMISK_DESC& d) { d.sourceWidth = UINT32_MAX - 2 * (kRadius + 2) + 1; }, kTooSmall},
    {"FrameHeightThatWraps", Call::kEveryFrame,
     [](LUMISK_DESC& d) { d.sourceHeight = UINT32_MAX - 2 * (kRadius + 2) + 1; }, kTooSmall},
    {"FrameRadiusThatWraps", Call::kEveryFrame,
     [](LUMISK_DESC& d) { d.maxRadius = UINT32_MAX - 1; }, kTooSmall},
    // A frame records on the context only.
    {"FrameWithoutDevice", Call::kEveryFrame, [](LUMISK_DESC& d) { d.device = nullptr; }, kSuccess},
};

// Footprints are looped over inside the test rather than combined here, as the initialise and
// resize calls take none.
INSTANTIATE_TEST_SUITE_P(Fields, BadDescriptor, ::testing::ValuesIn(kCases),
                         lumisk_test::CaseName());

}  // namespace
}  // namespace reliability
