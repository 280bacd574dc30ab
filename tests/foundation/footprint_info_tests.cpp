// Lumisk_GetFootprintInfo: what it says of each footprint against what the
// footprint's frames do on the recording device, and what it refuses.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "footprint_list.h"
#include "grid_geometry.h"
#include "lumisk_fixture.h"
#include "precision.h"

namespace lumisk_test {
namespace {

using FootprintInfoTest = LumiskTest;

// A resize for the footprint in one field makes as many grids as the info
// says, each a structured buffer with its view; the name is the one
// Lumisk_GetFootprintName gives; occlusion cuts it exactly when the library
// knows how far a cut reaches.
TEST_F(FootprintInfoTest, SaysWhatTheFootprintsFramesNeed) {
  for (const ORBIQ::Footprint* footprint : ORBIQ::kFootprints) {
    SCOPED_TRACE(footprint->name);
    ORBIQ::LUMISK_FOOTPRINT_INFO info;
    ASSERT_EQ(ORBIQ::Lumisk_GetFootprintInfo(footprint->id, &info),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    const char* name = nullptr;
    ASSERT_EQ(ORBIQ::Lumisk_GetFootprintName(footprint->id, &name),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    EXPECT_STREQ(info.name, name);
    ASSERT_NE(info.description, nullptr);
    EXPECT_GT(std::strlen(info.description), 0u);
    EXPECT_EQ(info.cutByOcclusion != 0, footprint->cutExtent != nullptr);

    ORBIQ::LUMISK_OPTIONS options;
    options.footprint = footprint->id;
    device.ClearCalls();
    ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    // Grids hold a cell of four-word elements at every position of the
    // padded frame (a polygon's a plane for each of its slopes); a polygon's
    // table of runs, also a structured buffer, holds entries for every row.
    const ORBIQ::GridGeometry grid =
        ORBIQ::GridFor(desc.sourceWidth, desc.sourceHeight, desc.maxRadius);
    const uint64_t gridBytes = ORBIQ::GridBytes(grid, ORBIQ::CellBytes(ORBIQ::LUMISK_PRECISION_32));
    uint32_t grids = 0;
    for (const CallRecord* call : device.Creations())
      grids += call->bufferDesc &&
               call->bufferDesc->MiscFlags == D3D11_RESOURCE_MISC_BUFFER_STRUCTURED &&
               call->bufferDesc->ByteWidth >= gridBytes;
    EXPECT_EQ(info.gridsPerField, grids);
    EXPECT_EQ(info.takesBlades != 0, footprint->takesBlades);
  }
}

TEST(FootprintInfo, RefusesWhatItCannotFillAndWritesNothing) {
  ORBIQ::LUMISK_FOOTPRINT_INFO info;
  info.gridsPerField = 77;
  EXPECT_EQ(ORBIQ::Lumisk_GetFootprintInfo(static_cast<ORBIQ::LUMISK_FOOTPRINT>(99), &info),
            ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION);
  EXPECT_EQ(info.gridsPerField, 77u);
  EXPECT_EQ(ORBIQ::Lumisk_GetFootprintInfo(ORBIQ::LUMISK_FOOTPRINT_TENT, nullptr),
            ORBIQ::LUMISK_RETURN_CODE_FAIL);
  info.structSize = 8;
  EXPECT_EQ(ORBIQ::Lumisk_GetFootprintInfo(ORBIQ::LUMISK_FOOTPRINT_TENT, &info),
            ORBIQ::LUMISK_RETURN_CODE_FAIL);
  EXPECT_EQ(info.gridsPerField, 77u);
  EXPECT_EQ(info.name, nullptr);
}

}  // namespace
}  // namespace lumisk_test
