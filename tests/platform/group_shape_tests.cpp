// The layer may run a small dispatch of a kernel that does not depend on its
// groups as more, smaller groups; a kernel that sees its groups, through their
// ids or group-shared memory, runs in the groups it declares.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

constexpr UINT kGroups = 3;  // few enough that the layer would split a group-independent kernel
constexpr UINT kElements = kGroups * 64;

class GroupShape : public LayerTest {
 protected:
  std::vector<Int4> Run(OwnedRef<ID3D11ComputeShader> shader) {
    auto elements = StructuredBuffer(kElements);
    auto view = BufferUav(elements.Get(), 0, kElements);
    if (HasFailure()) return {};
    RunWithUav(shader.Get(), view.Get(), kGroups);
    return ReadBuffer<Int4>(elements.Get());
  }
};

TEST_F(GroupShape, GroupIdsAreThoseOfTheDeclaredGroups) {
  const auto elements = Run(Shader(GroupIdsCS));
  ASSERT_EQ(elements.size(), kElements);
  for (int32_t i = 0; i < int32_t{kElements}; ++i)
    EXPECT_EQ(elements[i], (Int4{i / 64, i % 64, i % 64, i})) << "thread " << i;
}

TEST_F(GroupShape, GroupSharedMemoryIsSharedByTheDeclaredGroup) {
  const auto elements = Run(Shader(GroupSharedCS));
  ASSERT_EQ(elements.size(), kElements);
  for (int32_t i = 0; i < int32_t{kElements}; ++i)
    EXPECT_EQ(elements[i][0], i / 64 * 64 + 63 - i % 64) << "thread " << i;
}

}  // namespace
