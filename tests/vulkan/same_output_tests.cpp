// The small Vulkan program: a renderer with its own device and images uploads
// a frame, records Lumisk and a copy of the output into its own command
// buffer, submits, and gets bit for bit what Lumisk's own device gives, for
// every footprint, precision and fields setting.
#include <string>
#include <vector>

#include "footprints.h"
#include "own_device.h"
#include "renderer_test.h"

namespace interop {
namespace {

struct FrameCase {
  kit::Footprint footprint;
  ORBIQ::LUMISK_PRECISION precision;
  ORBIQ::LUMISK_FIELDS fields;
};

std::vector<FrameCase> EveryFrameCase() {
  std::vector<FrameCase> cases;
  for (kit::Footprint footprint : kit::AllFootprints())
    for (auto precision : {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64})
      for (auto fields : {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR})
        cases.push_back({footprint, precision, fields});
  return cases;
}

std::string NameOf(const FrameCase& frame) {
  return std::string(kit::NameOf(frame.footprint)) + "/" + std::to_string(frame.precision) +
         (frame.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR ? "/near-and-far" : "/single");
}

// Linear for the near and far fields, gamma for one: both encodings are met.
ORBIQ::LUMISK_OPTIONS OptionsOf(const FrameCase& frame) {
  const auto encoding = frame.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR
                            ? ORBIQ::LUMISK_ENCODING_LINEAR
                            : ORBIQ::LUMISK_ENCODING_GAMMA;
  return kit::OptionsFor(frame.footprint, frame.precision, encoding, frame.fields);
}

class SameOutput : public RendererTest {};

TEST_F(SameOutput, EveryFrameIsBitIdenticalToLumisksOwnDevice) {
  const FrameImage image = RandomFrameImage(kWidth, kHeight, 6.5f, 23);
  const std::vector<FrameCase> cases = EveryFrameCase();
  std::vector<std::vector<Rgba>> expected;
  {
    OwnDevice own(image, kMaxRadius, kScaleExponent);
    ASSERT_TRUE(own.ok());
    for (const FrameCase& frame : cases) expected.push_back(own.Frame(OptionsOf(frame)));
  }

  Lend();
  RendererFrame frame(renderer_, kWidth, kHeight);
  ASSERT_EQ(frame.Wrap(lent_.device()), ORBIQ::LUMISK_VK_RESULT_SUCCESS);
  const ORBIQ::LUMISK_DESC desc = DescFor(frame);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  frame.Write(image);
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(NameOf(cases[i]));
    ASSERT_FALSE(expected[i].empty()) << "Lumisk's own device gave no frame";
    const ORBIQ::LUMISK_OPTIONS options = OptionsOf(cases[i]);
    ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    EXPECT_TRUE(SameBits(RunFrame(frame, desc, options), expected[i]));
  }
  EXPECT_GT(allocator_.live(), 0) << "Lumisk created nothing through the renderer's callbacks";

  ORBIQ::Lumisk_Release(desc);
  frame.ReleaseViews();
  lent_.Reset();
  EXPECT_EQ(allocator_.live(), 0) << "the release left allocations on the renderer's device";
}

}  // namespace
}  // namespace interop
