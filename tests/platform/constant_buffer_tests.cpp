// Every dispatch sees the constant-buffer contents of the last Unmap recorded
// before it, although later uploads rewrite the buffer before anything runs.
#include "kernel_code.h"
#include "layer_test.h"

namespace {

struct ConstantBlock {  // must match cbuffer Upload in ConstantCopyCS.hlsl
  Int4 head;            // head[0]: the slot the dispatch copies into
  Int4 body[13];
  Int4 tail;
};
static_assert(sizeof(ConstantBlock) == 240);

constexpr int kUploads = 5;

// Block k differs from every other upload in every 16 bytes. The slots are
// written out of order so that a dispatch seeing another upload's values
// writes into another dispatch's slot.
ConstantBlock BlockFor(int k) {
  ConstantBlock upload = {};
  upload.head = {(k * 3) % kUploads, 100 + k, -200 - k, 300 * k};
  for (int i = 0; i < 13; ++i) upload.body[i] = {1000 * k + i, -k * i, k + 7, 0x10000 * k};
  upload.tail = {-k, k * k, 0x7FFF0000 + k, 41 - k};
  return upload;
}

Int4 BodySum(const ConstantBlock& upload) {
  Int4 sum = {0, 0, 0, 0};
  for (const Int4& element : upload.body)
    for (int c = 0; c < 4; ++c) sum[c] += element[c];
  return sum;
}

// A decoy for dispatch k names the next dispatch's slot and differs in its
// tail: a dispatch that saw it would leave its own slot untouched.
ConstantBlock DecoyFor(int k) {
  ConstantBlock decoy = BlockFor(k);
  decoy.head[0] = BlockFor((k + 1) % kUploads).head[0];
  decoy.tail = {-1, -2, -3, -4};
  return decoy;
}

// The number of uploads before each dispatch: with 2, a decoy upload comes
// first, and only the last Unmap before the dispatch counts.
class ConstantBufferVersions : public LayerTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConstantBufferVersions, EachDispatchSeesTheLastUploadBeforeItWithOneFlush) {
  auto constants = ConstantBuffer(sizeof(ConstantBlock));
  auto copies = StructuredBuffer(kUploads * 3);
  auto copiesView = BufferUav(copies.Get(), 0, kUploads * 3);
  auto shader = Shader(ConstantCopyCS);
  ASSERT_FALSE(HasFailure());

  const UINT sentinel[4] = {0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF, 0xDEADBEEF};
  context()->ClearUnorderedAccessViewUint(copiesView.Get(), sentinel);
  // Bound once: each dispatch has to pick up the buffer's contents at the
  // time it is recorded, not at the time the buffer was bound.
  ID3D11Buffer* const buffers[] = {constants.Get()};
  ID3D11UnorderedAccessView* const uavs[] = {copiesView.Get()};
  context()->CSSetConstantBuffers(0, 1, buffers);
  context()->CSSetUnorderedAccessViews(0, 1, uavs, nullptr);
  context()->CSSetShader(shader.Get(), nullptr, 0);
  for (int k = 0; k < kUploads; ++k) {
    if (GetParam() == 2) {
      const ConstantBlock decoy = DecoyFor(k);
      Upload(constants.Get(), &decoy, sizeof decoy);
    }
    const ConstantBlock upload = BlockFor(k);
    Upload(constants.Get(), &upload, sizeof upload);
    context()->Dispatch(1, 1, 1);
  }
  context()->Flush();

  const auto seen = ReadBuffer<Int4>(copies.Get());
  ASSERT_EQ(seen.size(), size_t{kUploads} * 3);
  for (int k = 0; k < kUploads; ++k) {
    const ConstantBlock upload = BlockFor(k);
    const auto slot = static_cast<size_t>(upload.head[0]);
    SCOPED_TRACE(::testing::Message() << "upload " << k << ", slot " << slot);
    EXPECT_EQ(seen[slot * 3 + 0], upload.head);
    EXPECT_EQ(seen[slot * 3 + 1], BodySum(upload));
    EXPECT_EQ(seen[slot * 3 + 2], upload.tail);
  }
}

INSTANTIATE_TEST_SUITE_P(UploadsPerDispatch, ConstantBufferVersions, ::testing::Values(1, 2));

}  // namespace
