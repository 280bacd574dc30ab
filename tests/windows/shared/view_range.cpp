/*
 * Puts the elements a buffer view covers into words.
 */
#include "view_range.h"

namespace wine_check {

std::string ViewRange(const D3D11_UNORDERED_ACCESS_VIEW_DESC& view,
                      const D3D11_BUFFER_DESC& buffer) {
  if (view.ViewDimension != D3D11_UAV_DIMENSION_BUFFER ||
      !(buffer.MiscFlags & D3D11_RESOURCE_MISC_BUFFER_STRUCTURED) ||
      buffer.StructureByteStride == 0)
    return "";
  const uint64_t first = view.Buffer.FirstElement, count = view.Buffer.NumElements;
  // The end is exclusive: first element 16 and count 8, in 256 bytes of 4-byte elements, give
  // "elements 16 to 24 of 64".
  return " (elements " + std::to_string(first) + " to " + std::to_string(first + count) + " of " +
         std::to_string(buffer.ByteWidth / buffer.StructureByteStride) + ")";
}

}  // namespace wine_check
