// Lumisk_ResizeWithOptions and Lumisk_RenderWithOptions: the options they
// refuse, the grids of each precision, the kernels each frame records, and
// frames at another precision than the last resize.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "case_name.h"
#include "frame_variants.h"
#include "lumisk_fixture.h"
#include "params_bytes.h"

namespace lumisk_test {
namespace {

using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using ORBIQ::LUMISK_ENCODING;
using ORBIQ::LUMISK_FOOTPRINT;
using ORBIQ::LUMISK_PRECISION;

// Drives the library on a recording device with a 100 x 60 frame and judges it by the calls it
// makes, the bytes it uploads and the process-wide state it leaves. A test initialises and resizes
// before it renders, since a resize fixes the precision, the alpha and the grids that a later
// frame has to match. The call list is cleared between those steps, so that what remains belongs
// to the call under test. Older callers are imitated by a smaller structSize with garbage in the
// fields beyond it, and malformed options by raw words written at byte offsets. This helper sets
// three fields and leaves the others at their defaults.
ORBIQ::LUMISK_OPTIONS Options(LUMISK_PRECISION precision, LUMISK_FOOTPRINT footprint,
                              LUMISK_ENCODING encoding) {
  ORBIQ::LUMISK_OPTIONS options;
  options.precision = precision;
  options.footprint = footprint;
  options.encoding = encoding;
  return options;
}

// 100 x 60 at radius 4: grids of 112 x 72 cells.
constexpr uint64_t kCells = 112 * 72;
// Spread, columns, rows, resolve. Spread and resolve cover the image in groups of 8 x 8: 100 / 8
// rounds up to 13 and 60 / 8 to 8. The two integrations cover the padded grid in groups of 64
// lines: 112 columns and 72 rows each need 2.
const std::array<Groups, 4> kTentDispatches = {Groups{13, 8, 1}, Groups{2, 1, 1}, Groups{2, 1, 1},
                                               Groups{13, 8, 1}};
// The block footprint spreads over 2 x 2 blocks, 50 x 30 of them, so 50 / 8 rounds up to 7 and 30
// / 8 to 4. The other three dispatches are the tent's.
const std::array<Groups, 4> kBlockDispatches = {Groups{7, 4, 1}, Groups{2, 1, 1}, Groups{2, 1, 1},
                                                Groups{13, 8, 1}};

// One choice of options and the kernels its frame must set. The integration kernel is given once
// because the column and the row pass share it.
struct FrameCase {
  const char* name;
  LUMISK_PRECISION precision;
  LUMISK_FOOTPRINT footprint;
  LUMISK_ENCODING encoding;
  const char* spread;
  const char* integration;
  const char* resolve;
};

// Runs on the fixture's own descriptor; the dispatch sizes above hold for no other size or radius.
class OptionsFrameTest : public LumiskTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(OptionsFrameTest, RecordsTheFrameWithTheKernelsOfItsPrecisionAndEncoding) {
  const FrameCase& c = GetParam();
  const ORBIQ::LUMISK_OPTIONS options = Options(c.precision, c.footprint, c.encoding);
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The names can be given only once the resize has made the grids, and the expected lines are
  // written with these names. Clearing the calls afterwards leaves the frame's own commands to
  // compare.
  NameLibraryObjects();
  device.ClearCalls();

  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Carries the kernel names into ExpectedFrame. The frame has already been rendered through the
  // options call, so there is no render function to give.
  const FrameVariant variant = {c.name, nullptr, c.spread, c.integration};
  const bool block = c.footprint == ORBIQ::LUMISK_FOOTPRINT_BLOCK;
  EXPECT_THAT(CallLines(), ElementsAreArray(ExpectedFrame(
                               variant, block ? kBlockDispatches : kTentDispatches, c.resolve)));
}

// Each footprint appears at both precisions, with the encoding switched between the two, so six
// cases reach all four resolve kernels. Tent and block integrate twice, the box once.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionsFrameTest,
    ::testing::Values(FrameCase{"Tent32Gamma", ORBIQ::LUMISK_PRECISION_32,
                                ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_GAMMA,
                                "SpreadTentCS", "IntegrateTwiceCS", "ResolveCS"},
                      FrameCase{"Box32Linear", ORBIQ::LUMISK_PRECISION_32,
                                ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_ENCODING_LINEAR,
                                "SpreadBoxCS", "IntegrateOnceCS", "ResolveLinearCS"},
                      FrameCase{"Block32Linear", ORBIQ::LUMISK_PRECISION_32,
                                ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_ENCODING_LINEAR,
                                "SpreadTentBlockCS", "IntegrateTwiceCS", "ResolveLinearCS"},
                      FrameCase{"Tent64Linear", ORBIQ::LUMISK_PRECISION_64,
                                ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_LINEAR,
                                "SpreadTent64CS", "IntegrateTwice64CS", "ResolveLinear64CS"},
                      FrameCase{"Box64Gamma", ORBIQ::LUMISK_PRECISION_64,
                                ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_ENCODING_GAMMA,
                                "SpreadBox64CS", "IntegrateOnce64CS", "Resolve64CS"},
                      FrameCase{"Block64Gamma", ORBIQ::LUMISK_PRECISION_64,
                                ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_ENCODING_GAMMA,
                                "SpreadTentBlock64CS", "IntegrateTwice64CS", "Resolve64CS"}),
    CaseName());

using OptionsTest = LumiskTest;

// Both frames run on the same resize and the same named objects, so their lines can be compared
// directly. The uploads are compared as well, to hold the constants equal byte for byte and not
// just the commands.
TEST_F(OptionsTest, DefaultOptionsAreTheTentFrameCall) {
  MakeReady();
  ASSERT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<std::string> lines = CallLines();
  const std::vector<std::vector<std::byte>> uploads = Uploads();
  device.ClearCalls();

  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(CallLines(), lines);
  EXPECT_EQ(Uploads(), uploads);
}

// Compares two resizes from the same starting point: the release in between gives up the first
// one's objects, so the second has to create its own. No kernels are needed, as nothing is
// rendered.
TEST_F(OptionsTest, DefaultOptionsResizeAsLumiskResize) {
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  NameLibraryObjects();
  const std::vector<std::string> lines = CallLines();
  ASSERT_EQ(ORBIQ::Lumisk_Release(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Drops the calls of the first resize and of the release; otherwise the second listing would
  // hold more than its own resize.
  device.ClearCalls();

  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The second resize made new objects, which need their labels before their lines can equal the
  // first listing.
  NameLibraryObjects();
  EXPECT_EQ(CallLines(), lines);
  EXPECT_EQ(state.precision, ORBIQ::LUMISK_PRECISION_32);
}

// A cell doubles from 16 to 32 bytes by taking two elements, while the element itself stays at
// four words. For 8064 cells that is a buffer of 258048 bytes and a view of 16128 elements.
TEST_F(OptionsTest, SixtyFourBitGridsHoldTwoElementsACell) {
  const auto options = Options(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FOOTPRINT_TENT,
                               ORBIQ::LUMISK_ENCODING_GAMMA);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  EXPECT_EQ(state.precision, ORBIQ::LUMISK_PRECISION_64);
  EXPECT_EQ(state.bufferWidth, 112u);
  EXPECT_EQ(state.bufferHeight, 72u);
  const auto creations = device.Creations();
  // Without an initialise there are no kernels or other objects among the creations, just two
  // grids with a view each. The count is asserted because the loop below indexes up to 3.
  ASSERT_EQ(creations.size(), 4u);
  for (int grid = 0; grid < 2; ++grid) {
    // Creations come in pairs, buffer before view: grid 0 is at 0 and 1, grid 1 at 2 and 3.
    const CallRecord& buffer = *creations[2 * grid];
    const CallRecord& view = *creations[2 * grid + 1];
    ASSERT_TRUE(buffer.bufferDesc);
    EXPECT_EQ(buffer.bufferDesc->ByteWidth, kCells * 32);
    EXPECT_EQ(buffer.bufferDesc->StructureByteStride, 16u);
    EXPECT_EQ(buffer.bufferDesc->MiscFlags, UINT{D3D11_RESOURCE_MISC_BUFFER_STRUCTURED});
    ASSERT_TRUE(view.uavDesc);
    // The first argument of the view's creation is the resource it looks at, so this ties each
    // view to the buffer made just before it.
    EXPECT_EQ(view.Pointer(0), buffer.created);
    EXPECT_EQ(view.uavDesc->Buffer.NumElements, 2 * kCells);
  }
}

// Grids with alpha hold five words a cell: elements of 20 bytes, one a cell
// at 32 bits and two at 64; the frame then runs the kernels with alpha.
TEST_F(OptionsTest, GridsWithAlphaHoldAFifthWordACell) {
  // One initialise serves both passes; each pass then resizes for its own precision.
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  for (ORBIQ::LUMISK_PRECISION precision :
       {ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_PRECISION_64}) {
    SCOPED_TRACE(precision);
    auto options = Options(precision, ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_ENCODING_LINEAR);
    options.alpha = ORBIQ::LUMISK_ALPHA_ON;
    // Keeps the creations of the previous pass out of this one's count of grids.
    device.ClearCalls();
    ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    EXPECT_TRUE(state.alpha);
    // Of 8064 cells, 32 bits make 8064 elements and 161280 bytes, 64 bits make 16128 elements and
    // 322560 bytes.
    const uint32_t elements = precision == ORBIQ::LUMISK_PRECISION_64 ? 2 : 1;
    size_t grids = 0;
    for (const CallRecord* call : device.Creations()) {
      // Creations without a buffer description, such as views, and buffers that are not structured
      // are passed over.
      if (call->bufferDesc &&
          call->bufferDesc->MiscFlags == D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) {
        ++grids;
        EXPECT_EQ(call->bufferDesc->ByteWidth, kCells * elements * 20);
        EXPECT_EQ(call->bufferDesc->StructureByteStride, 20u);
      }
      if (call->uavDesc) {
        EXPECT_EQ(call->uavDesc->Buffer.NumElements, kCells * elements);
      }
    }
    // The tent's two grids. The count also keeps the checks in the loop from passing merely
    // because no creation matched.
    EXPECT_EQ(grids, 2u);
    NameLibraryObjects();
    device.ClearCalls();
    ASSERT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    // Completes both kernel names, for example SpreadTentAlphaCS at 32 bits and
    // ResolveLinearAlpha64CS at 64.
    const std::string suffix = precision == ORBIQ::LUMISK_PRECISION_64 ? "Alpha64CS" : "AlphaCS";
    EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(SpreadTent" + suffix + ", null, 0)"));
    EXPECT_THAT(CallLines(),
                ::testing::Contains("CSSetShader(ResolveLinear" + suffix + ", null, 0)"));
  }
}

// A caller of the third version knows no alpha: its 24 bytes are read, and
// its frames run on grids without alpha. A frame whose alpha is not the last
// resize's is refused and records nothing.
TEST_F(OptionsTest, TheThirdVersionHasNoAlphaAndAFrameMustMatchItsResize) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_OPTIONS third;
  // Alpha starts at byte 24, just past this size. The garbage put there would be refused as an
  // unknown option if it were read, so the successful resize shows that it was not.
  third.structSize = 24;
  third.alpha = static_cast<ORBIQ::LUMISK_ALPHA>(0xDEADBEEFu);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, third), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_FALSE(state.alpha);
  ORBIQ::LUMISK_OPTIONS withAlpha;
  withAlpha.alpha = ORBIQ::LUMISK_ALPHA_ON;
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, withAlpha),
            ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH);
  EXPECT_THAT(CallLines(), IsEmpty());
  // The refused frame has left the grids usable: a frame that does match the resize still runs.
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, third), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // The opposite mismatch: grids with alpha, and the three frame calls that take no options and so
  // cannot ask for it.
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, withAlpha), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Cleared once before the loop, so the empty list after it speaks for all three calls together.
  device.ClearCalls();
  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    EXPECT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH);
  }
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, withAlpha), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

// The scale factor at 64 bits: 2 to the exponent clamped into 0..62.
struct ScaleCase {
  const char* name;
  int32_t exponent;
  // The expected factor. Powers of two are exact in a float, so the uploaded bytes can be compared
  // without a tolerance.
  float factor;
};

// The exponent comes from the descriptor, not from the options, so each case changes desc before
// the library is set up.
class SixtyFourBitScaleTest : public LumiskTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(SixtyFourBitScaleTest, UploadsTwoToTheClampedExponent) {
  const auto options = Options(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FOOTPRINT_TENT,
                               ORBIQ::LUMISK_ENCODING_GAMMA);
  desc.scaleExponent = GetParam().exponent;
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Leaves the frame's uploads alone in the list that is compared below.
  device.ClearCalls();
  ASSERT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // Image size, grid size, factor and padding, the padding being the radius 4 plus 2. The
  // transposed block differs in the grid size alone, 72 x 112 in place of 112 x 72.
  const std::vector<std::byte> normal = ParamsBytes({100, 60, 112, 72, GetParam().factor, 6});
  const std::vector<std::byte> transposed = ParamsBytes({100, 60, 72, 112, GetParam().factor, 6});
  // The order counts: a frame uploads its constants five times, and the fourth upload is the one
  // with the grid's sides swapped.
  EXPECT_THAT(Uploads(), ElementsAreArray({normal, normal, normal, transposed, normal}));
}

// 32 and 62 lie inside the range and pass through unchanged. 63 is clamped to 62 and so gives the
// same factor as the case before it; -1 is clamped to 0, which gives 1.
INSTANTIATE_TEST_SUITE_P(Exponents, SixtyFourBitScaleTest,
                         ::testing::Values(ScaleCase{"ThirtyTwo", 32, 4294967296.0f},
                                           ScaleCase{"SixtyTwo", 62, 4611686018427387904.0f},
                                           ScaleCase{"SixtyThree", 63, 4611686018427387904.0f},
                                           ScaleCase{"MinusOne", -1, 1.0f}),
                         CaseName());

// Options the library cannot read are refused before anything else is looked
// at, by both entry points, and change nothing.
struct BadOptionsCase {
  const char* name;
  ORBIQ::LUMISK_OPTIONS options;
  ORBIQ::LUMISK_RETURN_CODE expected;
};

// Overwrites one 32-bit word of otherwise default options. Copying bytes allows values that no
// enumerator has, and float bit patterns such as a NaN, to be placed as they are. The offset must
// leave four bytes inside the struct.
ORBIQ::LUMISK_OPTIONS With(uint32_t offset, uint32_t value) {
  ORBIQ::LUMISK_OPTIONS options;
  std::memcpy(reinterpret_cast<unsigned char*>(&options) + offset, &value, sizeof value);
  return options;
}

// A polygon's options with the 32 bits at offset set to value.
ORBIQ::LUMISK_OPTIONS PolygonWith(uint32_t offset, uint32_t value) {
  ORBIQ::LUMISK_OPTIONS options = With(offset, value);
  // Set after the word is written, so an offset of 8, the footprint's own, would be lost.
  options.footprint = ORBIQ::LUMISK_FOOTPRINT_POLYGON;
  return options;
}

class BadOptionsTest : public LumiskTest, public ::testing::WithParamInterface<BadOptionsCase> {};

TEST_P(BadOptionsTest, AreRefusedFirstAndChangeNothing) {
  MakeReady();
  // A copy of the whole state, so that the comparison at the end also covers the object pointers
  // and sizes left by MakeReady.
  const ORBIQ::LumiskState before = state;
  desc.deviceContext = nullptr;  // the options are checked before the descriptor
  // Wider than the 16384 texels a Direct3D 11 texture may have. With this and the missing context
  // the descriptor is bad twice over, so the expected code can come only from a check of the
  // options made before it.
  desc.sourceWidth = 20000;

  EXPECT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, GetParam().options), GetParam().expected);
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, GetParam().options), GetParam().expected);
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_EQ(std::memcmp(&state, &before, sizeof(state)), 0);
}

constexpr auto kTooSmall = ORBIQ::LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL;
constexpr auto kUnknown = ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION;

// The offsets follow the struct: size at 0, precision 4, footprint 8, encoding 12, fields 16,
// occlusion 20, alpha 24, then blades 28, rotation 32 and image row 36 for polygons. A size of 15
// is one byte short of the first version's 16. 0x7FC00000 and 0x7F800000 are the float patterns of
// a NaN and of infinity. A new field in the middle of the struct would shift these offsets.
INSTANTIATE_TEST_SUITE_P(
    Options, BadOptionsTest,
    ::testing::Values(BadOptionsCase{"SizeZero", With(0, 0), kTooSmall},
                      BadOptionsCase{"SizeOneShort", With(0, 15), kTooSmall},
                      BadOptionsCase{"PrecisionZero", With(4, 0), kUnknown},
                      BadOptionsCase{"PrecisionSixteen", With(4, 16), kUnknown},
                      BadOptionsCase{"PrecisionSixtyFive", With(4, 65), kUnknown},
                      BadOptionsCase{"FootprintHundred", With(8, 100), kUnknown},
                      BadOptionsCase{"FootprintAllOnes", With(8, 0xFFFFFFFFu), kUnknown},
                      BadOptionsCase{"EncodingTwo", With(12, 2), kUnknown},
                      BadOptionsCase{"FieldsTwo", With(16, 2), kUnknown},
                      BadOptionsCase{"OcclusionTwo", With(20, 2), kUnknown},
                      BadOptionsCase{"AlphaTwo", With(24, 2), kUnknown},
                      BadOptionsCase{"BladesTwo", PolygonWith(28, 2), kUnknown},
                      BadOptionsCase{"BladesTen", PolygonWith(28, 10), kUnknown},
                      BadOptionsCase{"RotationNaN", PolygonWith(32, 0x7FC00000u), kUnknown},
                      BadOptionsCase{"RotationInfinite", PolygonWith(32, 0x7F800000u), kUnknown},
                      BadOptionsCase{"ImageRowPastTheLargestImage", PolygonWith(36, 16384),
                                     kUnknown}),
    CaseName());

TEST_F(OptionsTest, ALargerStructFromANewerHeaderIsRead) {
  MakeReady();
  // The known options come first, so a reference to them is also the start of the larger struct;
  // the extra field follows where a library of this version has no name for it.
  struct Newer {
    ORBIQ::LUMISK_OPTIONS known;
    uint32_t unknownField;
  } newer = {{}, 0xDEADBEEFu};
  newer.known.structSize = sizeof(Newer);
  // Not the default encoding, so finding the linear resolve proves that the known fields were read
  // and not replaced by defaults.
  newer.known.encoding = ORBIQ::LUMISK_ENCODING_LINEAR;

  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, newer.known), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(ResolveLinearCS, null, 0)"));
}

// A caller built against the first version knows no fields: whatever follows
// its 16 bytes is not read, and its frames are one field.
TEST_F(OptionsTest, TheFirstVersionIsOneField) {
  MakeReady();
  ORBIQ::LUMISK_OPTIONS first;
  // Fields start at byte 16, right after the part that is declared. If the garbage there were
  // read, the call would return an unknown option instead of success.
  first.structSize = 16;
  first.fields = static_cast<ORBIQ::LUMISK_FIELDS>(0xDEADBEEFu);
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, first), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The resolve of a single field; near and far fields would set ResolveLayeredCS.
  EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(ResolveCS, null, 0)"));
}

// Near and far fields need the near grids and the fill: a resize for them
// makes those too, in the order of their ids; after a resize for one field
// their frame is refused and records nothing.
TEST_F(OptionsTest, NearAndFarFieldsNeedTheirOwnResize) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_OPTIONS layered;
  layered.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  // A resize for one field, to show that the near and far frame is refused for its missing grids
  // and not for missing kernels, which the initialise has already made.
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, layered),
            ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL);
  EXPECT_THAT(CallLines(), IsEmpty());

  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, layered), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // Walks the ids of both fields' grids and expects a buffer and its view to be present or absent
  // together.
  for (int grid = 0; grid < ORBIQ::kGridCount; ++grid) {
    // The tent binds two grids a field and the fill a box's two.
    const bool made = grid != ORBIQ::kGridC && grid != ORBIQ::kNearGridC;
    EXPECT_EQ(state.grids[grid] != nullptr, made) << grid;
    EXPECT_EQ(state.gridViews[grid] != nullptr, made) << grid;
  }
  // The resize has made new grids, so the objects are labelled again before the frame's lines are
  // read.
  NameLibraryObjects();
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, layered), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(SpreadTentLayeredCS, null, 0)"));
  EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(ResolveLayeredCS, null, 0)"));
}

// A caller of the second version knows no occlusion: its 20 bytes are read
// and its frames in near and far fields have none.
TEST_F(OptionsTest, TheSecondVersionHasNoOcclusion) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_OPTIONS second;
  // Occlusion starts at byte 20, the first one not declared. Garbage there must neither be refused
  // nor turn occlusion on, hence the checks for success, for no buffer and for no AdjustCocCS.
  second.structSize = 20;
  second.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  second.occlusion = static_cast<ORBIQ::LUMISK_OCCLUSION>(0xDEADBEEFu);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, second), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(state.occlusion, nullptr);
  NameLibraryObjects();
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, second), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_THAT(CallLines(), ::testing::Contains("CSSetShader(SpreadTentLayeredCS, null, 0)"));
  EXPECT_THAT(CallLines(),
              ::testing::Not(::testing::Contains("CSSetShader(AdjustCocCS, null, 0)")));
}

// Occlusion needs its buffer: after a resize without it the frame is refused
// and records nothing; with it, the frame runs the light edges' coc and the
// two scans before its spread, the occluded one, all on the buffer at u7. In
// one field the option changes nothing.
TEST_F(OptionsTest, OcclusionRunsItsPassesOnItsOwnBuffer) {
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ORBIQ::LUMISK_OPTIONS occluded;
  occluded.footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;
  occluded.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  occluded.occlusion = ORBIQ::LUMISK_OCCLUSION_ON;
  // A copy that differs in occlusion alone, so the refusal below has no other cause.
  ORBIQ::LUMISK_OPTIONS plain = occluded;
  plain.occlusion = ORBIQ::LUMISK_OCCLUSION_OFF;
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, plain), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, occluded),
            ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL);
  EXPECT_THAT(CallLines(), IsEmpty());

  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, occluded), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_NE(state.occlusionView, nullptr);
  NameLibraryObjects();
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, occluded), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  // The kernels in the order they are set. "CSSetShader(" is 12 characters long, so the name runs
  // from there to the first comma: in "CSSetShader(AdjustCocCS, null, 0)" the comma is at 23,
  // which leaves the 11 characters of AdjustCocCS.
  std::vector<std::string> kernels;
  for (const std::string& line : CallLines())
    if (line.starts_with("CSSetShader(")) kernels.push_back(line.substr(12, line.find(',') - 12));
  // Must stop the test when it fails, because the next check takes an iterator four places in.
  ASSERT_GE(kernels.size(), 4u);
  EXPECT_THAT(
      std::vector(kernels.begin(), kernels.begin() + 4),
      ElementsAreArray({"AdjustCocCS", "ScanRowsCS", "ScanColumnsCS", "SpreadOctagonOccludedCS"}));
  // Eight views from slot 0 reach u7. The bracket after the name in the next check means that the
  // occlusion view is the last of a list.
  EXPECT_THAT(CallLines(),
              ::testing::Contains(::testing::HasSubstr("CSSetUnorderedAccessViews(0, 8, [")));
  EXPECT_THAT(CallLines(), ::testing::Contains(::testing::HasSubstr("occlusionView]")));

  // One field takes none of it.
  occluded.fields = plain.fields = ORBIQ::LUMISK_FIELDS_SINGLE;
  // Both single-field frames run on the grids and the occlusion buffer of the last resize. The
  // buffer being there does not bring in the passes; the fields option decides.
  device.ClearCalls();
  ASSERT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, plain), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const std::vector<std::string> single = CallLines();
  device.ClearCalls();
  ASSERT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, occluded), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  EXPECT_EQ(CallLines(), single);
}

// A frame at another precision than the last resize records nothing.
TEST_F(OptionsTest, FramesAtAnotherPrecisionThanTheResizeAreRefused) {
  // Frames without kernels fail with another code, so the initialise has to come first for the
  // mismatch to be what is reported.
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  const auto at64 = Options(ORBIQ::LUMISK_PRECISION_64, ORBIQ::LUMISK_FOOTPRINT_TENT,
                            ORBIQ::LUMISK_ENCODING_GAMMA);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, at64), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();
  // These three calls take no options and run at 32 bits, as do default options, so each is
  // refused on 64-bit grids.
  for (const FrameVariant& variant : FrameVariants()) {
    SCOPED_TRACE(variant.name);
    EXPECT_EQ(variant.render(desc), ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH);
  }
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, ORBIQ::LUMISK_OPTIONS{}),
            ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH);
  EXPECT_THAT(CallLines(), IsEmpty());

  // The other direction: 32-bit grids and a 64-bit frame. The last call shows that the refusal did
  // no harm to the grids or kernels.
  ASSERT_EQ(ORBIQ::Lumisk_Resize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  device.ClearCalls();
  EXPECT_EQ(ORBIQ::Lumisk_RenderWithOptions(desc, at64),
            ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH);
  EXPECT_THAT(CallLines(), IsEmpty());
  EXPECT_EQ(ORBIQ::Lumisk_Render(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

}  // namespace
}  // namespace lumisk_test
