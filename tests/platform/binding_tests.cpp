// Each dispatch uses the bindings recorded before it, bindings made at a start
// slot land in that slot and leave the others alone, and a null entry unbinds
// its slot: reads through it give zero and writes through it are dropped.
#include "kernel_code.h"
#include "layer_test.h"
#include "pattern.h"

namespace {

// Runs one compute shader twice with different slot bindings and reads the buffers back to see
// which bindings each dispatch used. The fixture binds the tag constant buffer at b0 and the
// shader once; the tests then change only t1, u1 and u2. The u1 output is expected to hold the
// source element plus the tag, and the u2 output the tag alone. Since each dispatch has its own
// tag, a buffer's contents show which dispatch wrote it last.
constexpr UINT kElements = 64;  // one group of SlotsCS

class Bindings : public LayerTest {
 protected:
  void SetUp() override {
    LayerTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // again here before resources are created.
    if (HasFatalFailure()) return;
    std::vector<Int4> pattern;
    for (int32_t i = 0; i < int32_t{kElements}; ++i) pattern.push_back(PatternElement(i, 7));
    source_ = StructuredBuffer(kElements, kBufferBindings, pattern.data());
    sourceView_ = BufferSrv(source_.Get(), 0, kElements);
    tag_ = ConstantBuffer(16);
    shader_ = Shader(SlotsCS);
    for (int b = 0; b < 3; ++b) {
      outputs_[b] = StructuredBuffer(kElements);
      outputViews_[b] = BufferUav(outputs_[b].Get(), 0, kElements);
    }
    ID3D11Buffer* const constants[] = {tag_.Get()};
    context()->CSSetConstantBuffers(0, 1, constants);
    context()->CSSetShader(shader_.Get(), nullptr, 0);
  }
  // Releases the references before the base TearDown runs; left to the destructor, they would
  // outlive it.
  void TearDown() override {
    source_.Reset();
    sourceView_.Reset();
    tag_.Reset();
    shader_.Reset();
    for (int b = 0; b < 3; ++b) {
      outputs_[b].Reset();
      outputViews_[b].Reset();
    }
    LayerTest::TearDown();
  }

  void DispatchWithTag(int32_t tag) {
    const Int4 value = Tag(tag);
    Upload(tag_.Get(), &value, sizeof value);
    context()->Dispatch(1, 1, 1);
  }
  // Tag(2) is {2, -2, 4, 0}; the zero last component leaves the pattern's fourth value unchanged
  // in PatternPlusTag.
  static Int4 Tag(int32_t tag) { return {tag, -tag, 2 * tag, 0}; }
  // The seed 7 must match the one SetUp fills the source with.
  static Int4 PatternPlusTag(int32_t i, int32_t tag) {
    const Int4 p = PatternElement(i, 7), t = Tag(tag);
    return {p[0] + t[0], p[1] + t[1], p[2] + t[2], p[3] + t[3]};
  }

  OwnedRef<ID3D11Buffer> source_, tag_;
  OwnedRef<ID3D11ShaderResourceView> sourceView_;
  OwnedRef<ID3D11ComputeShader> shader_;
  OwnedRef<ID3D11Buffer> outputs_[3];
  OwnedRef<ID3D11UnorderedAccessView> outputViews_[3];
};

TEST_F(Bindings, EachDispatchUsesTheBindingsRecordedBeforeIt) {
  // A non-fatal failure in SetUp does not keep the test body from running, so it is caught here.
  ASSERT_FALSE(HasFailure());
  ID3D11ShaderResourceView* const srvs[] = {sourceView_.Get()};
  context()->CSSetShaderResources(1, 1, srvs);
  // Entry 0 lands in u1 and entry 1 in u2, because the call below starts at slot 1.
  ID3D11UnorderedAccessView* const first[] = {outputViews_[0].Get(), outputViews_[2].Get()};
  context()->CSSetUnorderedAccessViews(1, 2, first, nullptr);
  DispatchWithTag(1);
  // Only u1 changes: u2 stays bound to the same buffer.
  ID3D11UnorderedAccessView* const second[] = {outputViews_[1].Get()};
  context()->CSSetUnorderedAccessViews(1, 1, second, nullptr);
  DispatchWithTag(2);

  const auto copiedFirst = ReadBuffer<Int4>(outputs_[0].Get());
  const auto copiedSecond = ReadBuffer<Int4>(outputs_[1].Get());
  const auto tagged = ReadBuffer<Int4>(outputs_[2].Get());
  ASSERT_EQ(copiedFirst.size(), kElements);
  ASSERT_EQ(copiedSecond.size(), kElements);
  ASSERT_EQ(tagged.size(), kElements);
  for (int32_t i = 0; i < int32_t{kElements}; ++i) {
    EXPECT_EQ(copiedFirst[i], PatternPlusTag(i, 1)) << "first dispatch, element " << i;
    EXPECT_EQ(copiedSecond[i], PatternPlusTag(i, 2)) << "second dispatch, element " << i;
    // Had the one-slot rebind also cleared u2, this buffer would still hold Tag(1).
    EXPECT_EQ(tagged[i], Tag(2)) << "u2 after both dispatches, element " << i;
  }
}

TEST_F(Bindings, NullEntriesUnbindTheirSlots) {
  ASSERT_FALSE(HasFailure());
  ID3D11ShaderResourceView* const srvs[] = {sourceView_.Get()};
  context()->CSSetShaderResources(1, 1, srvs);
  ID3D11UnorderedAccessView* const bound[] = {outputViews_[0].Get(), outputViews_[2].Get()};
  context()->CSSetUnorderedAccessViews(1, 2, bound, nullptr);
  DispatchWithTag(1);
  // Unbind the source and u2, and point u1 at a fresh buffer.
  ID3D11ShaderResourceView* const noSrv[] = {nullptr};
  context()->CSSetShaderResources(1, 1, noSrv);
  ID3D11UnorderedAccessView* const rebound[] = {outputViews_[1].Get(), nullptr};
  context()->CSSetUnorderedAccessViews(1, 2, rebound, nullptr);
  DispatchWithTag(2);

  const auto copiedFirst = ReadBuffer<Int4>(outputs_[0].Get());
  const auto copiedSecond = ReadBuffer<Int4>(outputs_[1].Get());
  const auto tagged = ReadBuffer<Int4>(outputs_[2].Get());
  ASSERT_EQ(copiedFirst.size(), kElements);
  ASSERT_EQ(copiedSecond.size(), kElements);
  ASSERT_EQ(tagged.size(), kElements);
  for (int32_t i = 0; i < int32_t{kElements}; ++i) {
    EXPECT_EQ(copiedFirst[i], PatternPlusTag(i, 1)) << "unbound after the first dispatch, " << i;
    // Zero plus Tag(2) leaves {2, -2, 4, 0}; a source still bound would add its pattern.
    EXPECT_EQ(copiedSecond[i], Tag(2)) << "read through a null SRV is zero, element " << i;
    // The first dispatch's {1, -1, 2, 0} must survive; a write through the old view would leave
    // {2, -2, 4, 0}.
    EXPECT_EQ(tagged[i], Tag(1)) << "write through a null UAV is dropped, element " << i;
  }
}

}  // namespace
