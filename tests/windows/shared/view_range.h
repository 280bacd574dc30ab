// Which elements of its structured buffer a view covers, written beside the
// view's name in the listing of what a step created, so that the Wine side
// holds each view to the range the Linux build gave it: a polygon's grids
// are views of parts of one buffer, every other view covers its buffer.
#pragma once

#include <d3d11.h>

#include <string>

namespace wine_check {

// " (elements F to E of N)" for a buffer view of a structured buffer, else empty.
std::string ViewRange(const D3D11_UNORDERED_ACCESS_VIEW_DESC& view,
                      const D3D11_BUFFER_DESC& buffer);

}  // namespace wine_check
