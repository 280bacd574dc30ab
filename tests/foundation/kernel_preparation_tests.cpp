// Which kernels the library creates when: Lumisk_Initialize those of the three
// frame calls, a resize those of the frames its grids hold, no frame any.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "case_name.h"
#include "kernel_blobs.h"
#include "lumisk_fixture.h"
#include "recorded_objects.h"

namespace lumisk_test {
namespace {

using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

// Sets three fields and leaves the rest, such as occlusion and encoding, as the LUMISK_OPTIONS
// constructor made them.
ORBIQ::LUMISK_OPTIONS Options(ORBIQ::LUMISK_PRECISION precision, ORBIQ::LUMISK_FOOTPRINT footprint,
                              ORBIQ::LUMISK_FIELDS fields) {
  ORBIQ::LUMISK_OPTIONS options;
  options.precision = precision;
  options.footprint = footprint;
  options.fields = fields;
  return options;
}

struct PreparationCase {
  const char* name;
  ORBIQ::LUMISK_OPTIONS options;
  // The kernels the resize adds to those of an initialise, worked out by hand
  // from the footprints whose grids the resize makes.
  std::vector<std::string> kernels;
};

// Rows list only what a resize adds to the six kernels of an initialise. A 32-bit row therefore
// leaves those six out, while a 64-bit row names their 64-bit counterparts. Larger requests
// include the smaller ones: OctagonInFields64 contains all seven kernels of Tent64 among its
// sixteen. Two tests below use the second row by index and another finds OctagonInFields64 by
// name, so keep both when editing.
const PreparationCase kCases[] = {
    {"Default", ORBIQ::LUMISK_OPTIONS{}, {"ResolveLinearCS"}},
    {"Octagon32",
     Options(ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
             ORBIQ::LUMISK_FIELDS_SINGLE),
     {"ResolveLinearCS", "SpreadOctagonCS", "IntegrateEdgesCS", "IntegrateAcrossCS"}},
    {"Tent64",
     Options(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FIELDS_SINGLE),
     {"SpreadTent64CS", "SpreadTentBlock64CS", "SpreadBox64CS", "IntegrateOnce64CS",
      "IntegrateTwice64CS", "Resolve64CS", "ResolveLinear64CS"}},
    {"BoxInFields32",
     Options(ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FOOTPRINT_BOX,
             ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR),
     {"ResolveLinearCS", "SpreadTentLayeredCS", "SpreadTentBlockLayeredCS", "SpreadBoxLayeredCS",
      "ResolveLayeredCS", "ResolveLayeredLinearCS"}},
    {"OctagonInFields64",
     Options(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
             ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR),
     {"SpreadTent64CS", "SpreadTentBlock64CS", "SpreadBox64CS", "IntegrateOnce64CS",
      "IntegrateTwice64CS", "Resolve64CS", "ResolveLinear64CS", "SpreadOctagon64CS",
      "IntegrateEdges64CS", "IntegrateAcross64CS", "SpreadTentLayered64CS",
      "SpreadTentBlockLayered64CS", "SpreadBoxLayered64CS", "SpreadOctagonLayered64CS",
      "ResolveLayered64CS", "ResolveLayeredLinear64CS"}},
    {"OctagonOccluded32",
     [] {
       // Options takes no occlusion argument, so a lambda called on the spot sets it within the
       // table. Occlusion brings seven kernels on top of the ten for an octagon in two fields:
       // AdjustCocCS, the two scans and four occluded spreads.
       ORBIQ::LUMISK_OPTIONS options =
           Options(ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_FOOTPRINT_OCTAGON,
                   ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR);
       options.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
       return options;
     }(),
     {"ResolveLinearCS", "SpreadOctagonCS", "IntegrateEdgesCS", "IntegrateAcrossCS",
      "SpreadTentLayeredCS", "SpreadTentBlockLayeredCS", "SpreadBoxLayeredCS",
      "SpreadOctagonLayeredCS", "ResolveLayeredCS", "ResolveLayeredLinearCS", "AdjustCocCS",
      "ScanRowsCS", "ScanColumnsCS", "SpreadTentOccludedCS", "SpreadTentBlockOccludedCS",
      "SpreadBoxOccludedCS", "SpreadOctagonOccludedCS"}},
};

class KernelPreparationTest : public LumiskTest {
 protected:
  // The names of the kernels created since the last ClearCalls.
  std::vector<std::string> KernelsCreated() const {
    std::vector<std::string> names;
    for (const CallRecord* call : device.Creations()) {
      // A resize also creates objects other than shaders, and a refused creation has no object;
      // neither counts as a kernel created.
      if (call->name != "CreateComputeShader" || !call->created) continue;
      const auto* shader = device.FindAs<RecordedComputeShader>(call->created);
      const char* name = shader ? KernelName(shader->bytecode()) : nullptr;
      names.push_back(name ? name : "an unknown kernel");
    }
    return names;
  }
};

class PreparationTest : public KernelPreparationTest,
                        public ::testing::WithParamInterface<PreparationCase> {};

// The first ClearCalls removes the kernels of the initialise from the log, so the list holds only
// what the resize adds. Repeating the same resize must then find each of them in the state and
// create none again.
TEST_P(PreparationTest, AResizeCreatesTheKernelsOfItsFramesOnce) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, GetParam().options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The comparison ignores order, so only the set of kernels and the absence of duplicates are
  // fixed.
  EXPECT_THAT(KernelsCreated(), UnorderedElementsAreArray(GetParam().kernels));

  device.ClearCalls();
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, GetParam().options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(KernelsCreated(), IsEmpty()) << "the kernels already exist";
}

TEST_P(PreparationTest, NoFrameCreatesAnything) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, GetParam().options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();

  // Every frame at the resize's precision either records or finds grids
  // missing; none is short of a kernel.
  int recorded = 0;
  // The loop counts through the footprints as plain numbers up to the octagon, so a footprint
  // added after it needs a new upper bound.
  for (uint32_t footprint = 0; footprint <= ORBIQ::LUMISK_FOOTPRINT_OCTAGON; ++footprint)
    for (ORBIQ::LUMISK_ENCODING encoding :
         {ORBIQ::LUMISK_ENCODING_GAMMA, ORBIQ::LUMISK_ENCODING_LINEAR})
      for (ORBIQ::LUMISK_FIELDS fields :
           {ORBIQ::LUMISK_FIELDS_SINGLE, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR}) {
        // Starting from the case's options keeps the precision and occlusion of the resize; only
        // footprint, encoding and fields vary.
        ORBIQ::LUMISK_OPTIONS options = GetParam().options;
        options.footprint = static_cast<ORBIQ::LUMISK_FOOTPRINT>(footprint);
        options.encoding = encoding;
        options.fields = fields;
        const ORBIQ::LUMISK_RETURN_CODE result = ORBIQ::Lumisk_RenderWithOptions(desc, options);
        // A frame without its kernels returns FAIL, so accepting just these two results is what
        // shows that no kernel is missing.
        EXPECT_TRUE(result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
                    result == ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL)
            << footprint << " " << encoding << " " << fields << ": " << result;
        recorded += result == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
      }
  // The smallest cases have spreads for tent, tent block and box, each with a resolve for both
  // encodings: 3 x 2 = 6. The floor keeps the test from passing when every frame merely reports
  // small buffers.
  EXPECT_GE(recorded, 6) << "each footprint of one field in both encodings at least";
  EXPECT_THAT(device.Creations(), IsEmpty());
}

// Covers the reverse order of calls. The resize succeeds and leaves a record of the kernels it
// needs, and the initialise then creates its own six plus those: for Octagon32, 6 + 4 = 10.
TEST_P(PreparationTest, AnInitialiseAfterTheResizeCreatesItsKernelsToo) {
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, GetParam().options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(KernelsCreated(), IsEmpty()) << "nothing to create kernels with before an initialise";
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  std::vector<std::string> expected = {"SpreadTentCS", "SpreadTentBlockCS", "IntegrateOnceCS",
                                       "ResolveCS",    "SpreadBoxCS",       "IntegrateTwiceCS"};
  expected.insert(expected.end(), GetParam().kernels.begin(), GetParam().kernels.end());
  EXPECT_THAT(KernelsCreated(), UnorderedElementsAreArray(expected));
}

INSTANTIATE_TEST_SUITE_P(Options, PreparationTest, ::testing::ValuesIn(kCases), CaseName());

TEST_F(KernelPreparationTest, ARefusedKernelLeavesTheEffectAsItWas) {
  // The most kernels at another precision than the effect's.
  const PreparationCase& widest = *std::find_if(std::begin(kCases), std::end(kCases), [](auto& c) {
    // The row is looked up by its name, so a rename in the table has to be repeated here.
    return std::string(c.name) == "OctagonInFields64";
  });
  // Refuses each of the sixteen kernels in turn. Every round starts with MakeReady and ends with a
  // release, so no kernel from one round can spare the next a creation.
  for (int nth = 1; nth <= static_cast<int>(widest.kernels.size()); ++nth) {
    SCOPED_TRACE(nth);
    MakeReady();
    // The pointers held before the resize are kept for comparison, as the refused resize must
    // leave these very objects in place, not equal replacements.
    const std::vector<const void*> held = HeldByState();
    device.FailCreation(nth);

    EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, widest.options),
              ORBIQ::LUMISK_RETURN_CODE_FAIL);
    EXPECT_THAT(HeldByState(), UnorderedElementsAreArray(held));
    EXPECT_EQ(state.precision, ORBIQ::LUMISK_PRECISION_32);
    // The refused creation is listed as null and skipped. For nth = 5 the four kernels made before
    // it must each have been released once, because the state never took them over.
    for (const void* made : Created()) {
      if (!made) continue;
      EXPECT_EQ(device.Find(made)->releaseCalls(), 1) << "a kernel of the refused resize";
    }
    // The old grids must still serve a frame. This differs from a resize refused one of its
    // accumulation buffers or views, after which frames report BUFFERS_TOO_SMALL.
    EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }
}

// Refused after the frame calls' own objects exist, an initialise still
// failed: frames keep returning FAIL until one succeeds.
TEST_F(KernelPreparationTest, AnInitialiseRefusedAResizesKernelLeavesFramesFailing) {
  // This resize runs before any initialise, so it creates no kernels but makes the coming
  // initialise ask for those of Octagon32 as well.
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, kCases[1].options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.FailCreation(6 + 2 + 1);  // the first kernel past the six, the buffer and the sampler
  EXPECT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);
  // The tent frame's own spread kernel exists by now, yet the frame below must fail: having its
  // kernels is not enough, the last initialise must have succeeded.
  EXPECT_NE(state.kernels[ORBIQ::kSpreadTentCS], nullptr);
  EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_FAIL);

  // The refusal applies to one creation only, so the same call now runs to its end and frames work
  // again.
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

// If the request outlived the release, the initialise would create ten kernels, its six and the
// four of Octagon32. Exactly six shows that the release cleared it along with the objects.
TEST_F(KernelPreparationTest, AReleaseForgetsWhatTheResizesAskedFor) {
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, kCases[1].options),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(KernelsCreated().size(), 6u);
}

}  // namespace
}  // namespace lumisk_test
