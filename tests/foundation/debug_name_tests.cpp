// Debug names: every object the library creates carries one under
// WKPDID_D3DDebugObjectName, so the debug layer and frame captures tell which
// of the library's objects each is. One name per role, the same role named
// the same after every resize.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "case_name.h"
#include "kernel_blobs.h"
#include "lumisk_fixture.h"
#include "recorded_objects.h"

namespace lumisk_test {
namespace {

using ORBIQ::LUMISK_FIELDS;
using ORBIQ::LUMISK_FOOTPRINT;
using ORBIQ::LUMISK_PRECISION;

// The trailing space is part of the prefix, so a name must have at least one character after it.
constexpr const char* kPrefix = "Lumisk ";

// One resize to run the tests under. With withOptions false the three option fields are never
// passed on, and only the grid count matters.
struct ResizeCase {
  const char* name;
  bool withOptions;  // Lumisk_ResizeWithOptions, else Lumisk_Resize
  LUMISK_PRECISION precision;
  LUMISK_FOOTPRINT footprint;
  LUMISK_FIELDS fields;
  size_t grids;  // the grids the resize creates, each with a view
};

// Fields not copied here, such as the encoding, keep the defaults of LUMISK_OPTIONS.
ORBIQ::LUMISK_OPTIONS OptionsOf(const ResizeCase& c) {
  ORBIQ::LUMISK_OPTIONS options;
  options.precision = c.precision;
  options.footprint = c.footprint;
  options.fields = c.fields;
  return options;
}

// Keeps the objects that still exist. The list it is given can also hold released ones, as after a
// second resize.
std::vector<const TrackedObject*> Live(const std::vector<const TrackedObject*>& objects) {
  std::vector<const TrackedObject*> live;
  for (const TrackedObject* object : objects)
    if (object->live()) live.push_back(object);
  return live;
}

// A multiset keeps duplicates, so comparing two of them also notices a name that occurs once more
// or once less, while the order of creation does not matter.
std::multiset<std::string> NamesOf(const std::vector<const TrackedObject*>& objects) {
  std::multiset<std::string> names;
  for (const TrackedObject* object : objects) names.insert(object->debugName());
  return names;
}

class DebugNameTest : public LumiskTest, public ::testing::WithParamInterface<ResizeCase> {
 protected:
  // A failed ASSERT leaves only the function it stands in: if Initialize fails, the resize is
  // skipped, but the calling test carries on with the failure recorded.
  void InitializeAndResize() {
    ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
    Resize();
  }
  // Applies the case to the current `desc`, so a test can change the description and call this
  // again to resize once more.
  void Resize() {
    const ResizeCase& c = GetParam();
    ASSERT_EQ(c.withOptions ? ORBIQ::Lumisk_ResizeWithOptions(desc, OptionsOf(c))
                            : ORBIQ::Lumisk_Resize(desc),
              ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  }
};

TEST_P(DebugNameTest, EveryObjectCarriesANameOfTheLibraryThatNoOtherCarries) {
  InitializeAndResize();
  const std::vector<const TrackedObject*> objects = LibraryObjects();
  // Every kernel the state holds, the constant buffer, the sampler, and each
  // grid with its view.
  size_t kernels = 0;
  // Slots for kernels that this resize does not need may be null, and are not counted.
  for (const ID3D11ComputeShader* kernel : state.kernels) kernels += kernel != nullptr;
  EXPECT_GE(kernels, 7u) << "the frame calls' six and a linear resolve at least";
  // The 2 stands for the constant buffer and the sampler. With the octagon's 3 grids the total is
  // kernels + 2 + 6. An exact count also catches an object created without need.
  EXPECT_EQ(objects.size(), kernels + 2 + 2 * GetParam().grids);
  std::set<std::string> seen;
  for (const TrackedObject* object : objects) {
    const std::string name = object->debugName();
    EXPECT_TRUE(name.starts_with(kPrefix) && name.size() > std::string(kPrefix).size())
        << object->label() << " is named \"" << name << "\"";
    // insert reports false when the name is already in the set, which is how a second object with
    // the same name is found.
    EXPECT_TRUE(seen.insert(name).second) << "\"" << name << "\" names two objects";
  }
}

TEST_P(DebugNameTest, KernelsAreNamedAfterTheCodeTheyWereCreatedFrom) {
  InitializeAndResize();
  int kernels = 0;
  for (const TrackedObject* object : LibraryObjects()) {
    // The cast gives null for buffers, samplers, grids and views, so only shaders go on.
    const auto* shader = dynamic_cast<const RecordedComputeShader*>(object);
    if (!shader) continue;
    ++kernels;
    const char* code = KernelName(shader->bytecode());
    // Must be fatal: building a std::string from a null pointer below would be undefined.
    ASSERT_NE(code, nullptr) << object->label();
    EXPECT_EQ(shader->debugName(), kPrefix + std::string(code));
  }
  int held = 0;
  for (const ID3D11ComputeShader* kernel : state.kernels) held += kernel != nullptr;
  // Equal counts mean that the library created no shader beyond those the state holds.
  EXPECT_EQ(kernels, held);
}

TEST_P(DebugNameTest, AResizeNamesItsNewObjectsAsTheOnesTheyReplace) {
  InitializeAndResize();
  // Only live objects are taken, before and after. The grids replaced by the second resize would
  // otherwise be counted along with the new ones and the sets could not match.
  const std::multiset<std::string> before = NamesOf(Live(LibraryObjects()));
  // Changes the width and the radius but no option, so the same roles are needed and a name that
  // depended on the size would show.
  desc.sourceWidth = 64;
  desc.maxRadius = 9;
  Resize();
  EXPECT_EQ(NamesOf(Live(LibraryObjects())), before);
}

// The last number is the expected count of grids: 2 for a single field, 3 with the octagon, 6 for
// near and far fields, 8 for those with the octagon. A change to which grids a resize creates must
// be followed here.
INSTANTIATE_TEST_SUITE_P(
    Resizes, DebugNameTest,
    ::testing::Values(ResizeCase{"Resize", false, ORBIQ::LUMISK_PRECISION_32,
                                 ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FIELDS_SINGLE, 2},
                      ResizeCase{"TentAt64", true, ORBIQ::LUMISK_PRECISION_64,
                                 ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FIELDS_SINGLE, 2},
                      ResizeCase{"Box", true, ORBIQ::LUMISK_PRECISION_32,
                                 ORBIQ::LUMISK_FOOTPRINT_BOX, ORBIQ::LUMISK_FIELDS_SINGLE, 2},
                      ResizeCase{"Block", true, ORBIQ::LUMISK_PRECISION_32,
                                 ORBIQ::LUMISK_FOOTPRINT_BLOCK, ORBIQ::LUMISK_FIELDS_SINGLE, 2},
                      ResizeCase{"Octagon", true, ORBIQ::LUMISK_PRECISION_32,
                                 ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_FIELDS_SINGLE, 3},
                      ResizeCase{"TentNearAndFar", true, ORBIQ::LUMISK_PRECISION_32,
                                 ORBIQ::LUMISK_FOOTPRINT_TENT, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
                                 6},
                      ResizeCase{"OctagonNearAndFarAt64", true, ORBIQ::LUMISK_PRECISION_64,
                                 ORBIQ::LUMISK_FOOTPRINT_OCTAGON, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
                                 8}),
    CaseName());

using DebugNames = LumiskTest;

// The names themselves, for the resize that creates every grid.
TEST_F(DebugNames, ReadLikeTheCode) {
  ORBIQ::LUMISK_OPTIONS options;
  options.footprint = ORBIQ::LUMISK_FOOTPRINT_OCTAGON;
  options.fields = ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  ASSERT_EQ(ORBIQ::Lumisk_ResizeWithOptions(desc, options), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);

  // Looks up the recorded object behind a handle. An unknown handle yields a text that matches no
  // expected name, so the comparison fails with a readable message instead of a null dereference.
  const auto nameOf = [&](const void* handle) {
    const TrackedObject* object = device.Find(handle);
    return object ? object->debugName() : "(no object)";
  };
  EXPECT_EQ(nameOf(state.paramsBuffer), "Lumisk params");
  EXPECT_EQ(nameOf(state.clampSampler), "Lumisk clamp sampler");
  // Each entry carries its id, which picks the slot in the state, so the order of the table does
  // not matter.
  const struct {
    ORBIQ::GridId id;
    const char* name;
  } grids[] = {
      {ORBIQ::kGridA, "Lumisk grid A"},          {ORBIQ::kGridB, "Lumisk grid B"},
      {ORBIQ::kGridC, "Lumisk grid C"},          {ORBIQ::kNearGridA, "Lumisk near grid A"},
      {ORBIQ::kNearGridB, "Lumisk near grid B"}, {ORBIQ::kNearGridC, "Lumisk near grid C"},
      {ORBIQ::kFillGridA, "Lumisk fill grid A"}, {ORBIQ::kFillGridB, "Lumisk fill grid B"},
  };
  // Adding a grid id stops the build until the table has as many entries, so no new grid can go
  // without a name here.
  static_assert(sizeof grids / sizeof grids[0] == ORBIQ::kGridCount);
  for (const auto& grid : grids) {
    EXPECT_EQ(nameOf(state.grids[grid.id]), grid.name);
    // A view is named after its grid with " view" added, which keeps the two distinct.
    EXPECT_EQ(nameOf(state.gridViews[grid.id]), std::string(grid.name) + " view");
  }
}

}  // namespace
}  // namespace lumisk_test
