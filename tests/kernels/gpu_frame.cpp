/*
 * Drives the library through one frame and turns its GPU buffers into vectors that tests can
 * compare. A Frame owns the device and textures, while desc carries them into each library call
 * and leads back to the library's state. Load must come before a render or a grid read, since it
 * fills desc, initializes the library and records the precision and alpha that later calls use.
 * Grids come back as four-int elements, which the 64-bit path joins in pairs into cells. The free
 * functions also serve tests that build their own buffers or check grids against the reference.
 */
#include "gpu_frame.h"

#include <gtest/gtest.h>

#include <cstring>

#include "lumisk_state.h"

namespace gpu {

// Checks with EXPECT because gtest's ASSERT macros return from the function, which a constructor
// does not allow. The pointers put in desc are borrowed from device_.
Frame::Frame() {
  EXPECT_TRUE(kit::CreateVulkanDevice(device_).ok());
  desc.device = device();
  desc.deviceContext = context();
}

Frame::~Frame() {
  // Runs before the members are destroyed, so device_ and textures_ are still alive while the
  // library lets go of its objects.
  ORBIQ::Lumisk_Release(desc);
}

void Frame::Load(const reference::Image& image, const reference::Settings& settings,
                 ORBIQ::LUMISK_PRECISION precision, ORBIQ::LUMISK_ALPHA alpha) {
  const kit::Status status =
      textures_.Create(device(), image.width, image.height, image.color.data(), image.coc.data(),
                       image.width, image.height);
  // A failed ASSERT leaves only Load; the calling test runs on unless it checks for fatal failures
  // itself.
  ASSERT_TRUE(status.ok()) << status.step;
  textures_.Describe(desc);
  desc.maxRadius = settings.maxRadius;
  desc.scaleExponent = settings.scaleExponent;
  ASSERT_EQ(ORBIQ::Lumisk_Initialize(desc), ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
  precision_ = precision;
  alpha_ = alpha;
  ASSERT_EQ(kit::ResizeForEveryFootprint(desc, precision, alpha),
            ORBIQ::LUMISK_RETURN_CODE_SUCCESS);
}

ORBIQ::LUMISK_RETURN_CODE Frame::Render(kit::Footprint footprint) {
  // This call is given neither precision nor alpha, so alpha_ plays no part on this path.
  if (precision_ == ORBIQ::LUMISK_PRECISION_32) return kit::Render(footprint, desc);
  return Render(footprint, ORBIQ::LUMISK_ENCODING_GAMMA);
}

ORBIQ::LUMISK_RETURN_CODE Frame::Render(const ORBIQ::LUMISK_OPTIONS& options) {
  return ORBIQ::Lumisk_RenderWithOptions(desc, options);
}

ORBIQ::LUMISK_RETURN_CODE Frame::Render(kit::Footprint footprint, ORBIQ::LUMISK_ENCODING encoding,
                                        ORBIQ::LUMISK_FIELDS fields,
                                        ORBIQ::LUMISK_OCCLUSION occlusion) {
  return ORBIQ::Lumisk_RenderWithOptions(
      desc, kit::OptionsFor(footprint, precision_, encoding, fields, occlusion, alpha_));
}

// A grid's elements: its own buffer's, or where it is a plane of grid A's
// (or the near grid A's) buffer, that plane's; the cells of one grid either way.
std::vector<Sums> Frame::GridElements(ORBIQ::GridId grid) {
  const ORBIQ::LumiskState& state = *desc.state;
  // A null entry means the grid has no buffer of its own and lies in its base grid's buffer.
  const bool plane = !state.grids[grid];
  const int base = grid < ORBIQ::kNearGridA ? ORBIQ::kGridA : ORBIQ::kNearGridA;
  std::vector<Sums> elements = ReadSums(device(), context(), state.grids[plane ? base : grid]);
  const size_t perCell = precision_ == ORBIQ::LUMISK_PRECISION_64 ? 2 : 1;
  const size_t stride = size_t{state.planeCells} * perCell;
  // Planes follow one another in grid order. With planeCells 1000 at 64 bits the stride is 2000
  // elements, so the grid two after its base starts at element 4000.
  const size_t first = plane ? size_t(grid - base) * stride : 0;
  const size_t cells = size_t{state.bufferWidth} * state.bufferHeight * perCell;
  // An empty result makes a later size comparison fail instead of reading past the end.
  if (elements.size() < first + cells) return {};
  return std::vector<Sums>(elements.begin() + std::ptrdiff_t(first),
                           elements.begin() + std::ptrdiff_t(first + cells));
}

std::vector<Sums> Frame::ReadAccumulation(ORBIQ::GridId grid) {
  return GridElements(grid);
}

std::vector<Sums64> Frame::ReadAccumulation64(ORBIQ::GridId grid) {
  return Cells64(GridElements(grid));
}

std::vector<Rgba> Frame::ReadOutput() {
  std::vector<Rgba> pixels = kit::ReadTexture(device(), context(), textures_.output());
  EXPECT_FALSE(pixels.empty()) << "the output could not be read back";
  return pixels;
}

std::vector<Sums> ReadSums(ID3D11Device* device, ID3D11DeviceContext* context,
                           ID3D11Buffer* buffer) {
  D3D11_BUFFER_DESC desc;
  buffer->GetDesc(&desc);
  std::vector<Sums> sums(desc.ByteWidth / sizeof(Sums));
  const std::vector<uint8_t> bytes = kit::ReadBuffer(device, context, buffer);
  EXPECT_EQ(bytes.size(), desc.ByteWidth) << "the buffer could not be read back";
  // Copies only a full read, so a short one neither overruns sums nor leaves it half filled.
  if (bytes.size() == desc.ByteWidth) std::memcpy(sums.data(), bytes.data(), bytes.size());
  return sums;
}

std::vector<Sums64> Cells64(const std::vector<Sums>& elements) {
  std::vector<Sums64> cells(elements.size() / 2);
  for (size_t cell = 0; cell < cells.size(); ++cell)
    for (int k = 0; k < 4; ++k) {
      // Going through uint32_t stops sign extension: a low word of -1 must add 4294967295, not set
      // all the high bits too.
      const uint64_t lo = static_cast<uint32_t>(elements[2 * cell][k]);
      const uint64_t hi = static_cast<uint32_t>(elements[2 * cell + 1][k]);
      cells[cell][k] = static_cast<int64_t>(hi << 32 | lo);
    }
  return cells;
}

std::vector<Sums> Elements64(const std::vector<Sums64>& cells) {
  std::vector<Sums> elements(2 * cells.size());
  for (size_t cell = 0; cell < cells.size(); ++cell)
    for (int k = 0; k < 4; ++k) {
      const uint64_t bits = static_cast<uint64_t>(cells[cell][k]);
      // A cell of 2^32 + 3 becomes 3 here and 1 in the next element; -1 becomes -1 in both.
      elements[2 * cell][k] = static_cast<int32_t>(static_cast<uint32_t>(bits));
      elements[2 * cell + 1][k] = static_cast<int32_t>(static_cast<uint32_t>(bits >> 32));
    }
  return elements;
}

namespace {

// The number of elements the reference marks ambiguous.
template <typename Cell, typename Grid>
size_t CompareGrids(const std::vector<Cell>& gpuSums, const Grid& expected) {
  EXPECT_EQ(gpuSums.size(), expected.sums.size());
  // The size check above has already failed the test, so the 0 returned here cannot hide the
  // mismatch from a caller that only limits ambiguity.
  if (gpuSums.size() != expected.sums.size()) return 0;
  int mismatches = 0;
  size_t ambiguous = 0;
  for (uint32_t j = 1; j < expected.height; ++j)
    for (uint32_t i = 1; i < expected.width; ++i) {
      const size_t index = size_t{j} * expected.width + i;
      ambiguous += expected.ambiguous[index];
      if (expected.ambiguous[index] || gpuSums[index] == expected.sums[index]) continue;
      // Details are printed for the first five mismatches; later ones are only counted, for the
      // total checked below.
      if (++mismatches > 5) continue;
      const Cell& g = gpuSums[index];
      const Cell& r = expected.sums[index];
      ADD_FAILURE() << "element (" << i << ", " << j << "): gpu " << g[0] << ' ' << g[1] << ' '
                    << g[2] << ' ' << g[3] << ", reference " << r[0] << ' ' << r[1] << ' ' << r[2]
                    << ' ' << r[3];
    }
  EXPECT_EQ(mismatches, 0);
  return ambiguous;
}

}  // namespace

void ExpectGridMatches(const std::vector<Sums>& gpuSums, const reference::Grid& expected) {
  CompareGrids(gpuSums, expected);
}

void ExpectGridMatches(const std::vector<Sums64>& gpuSums, const reference::Grid64& expected) {
  // Leaves out row 0 and column 0, as the comparison does: an 11 x 6 grid compares 50 elements and
  // allows 5 ambiguous ones.
  const size_t compared = size_t{expected.width - 1} * (expected.height - 1);
  EXPECT_LE(CompareGrids(gpuSums, expected), compared / 10)
      << "the reference marks too many elements ambiguous for the comparison to show much";
}

// Returns through its parameters because the ASSERT macros need a void function. After a failure
// the references may be unset.
void CreateStructuredBuffer(ID3D11Device* device, const std::vector<Sums>& contents,
                            OwnedRef<ID3D11Buffer>& buffer,
                            OwnedRef<ID3D11UnorderedAccessView>& view) {
  D3D11_BUFFER_DESC desc = {};
  desc.ByteWidth = static_cast<UINT>(contents.size() * sizeof(Sums));
  desc.Usage = D3D11_USAGE_DEFAULT;
  desc.BindFlags = D3D11_BIND_UNORDERED_ACCESS | D3D11_BIND_SHADER_RESOURCE;
  desc.MiscFlags = D3D11_RESOURCE_MISC_BUFFER_STRUCTURED;
  desc.StructureByteStride = sizeof(Sums);
  const D3D11_SUBRESOURCE_DATA initial = {contents.data(), 0, 0};
  ASSERT_EQ(device->CreateBuffer(&desc, &initial, buffer.Put()), S_OK);
  ASSERT_EQ(device->CreateUnorderedAccessView(buffer.Get(), nullptr, view.Put()), S_OK);
}

}  // namespace gpu
