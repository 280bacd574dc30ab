#include "debug_name.h"

#include <string>

namespace ORBIQ {
namespace {

// WKPDID_D3DDebugObjectName, under a name of the library's own: the SDK only
// declares it, and its definition lives in dxguid.lib, which the library does
// not link.
constexpr GUID kDebugObjectName = {
    0x429b8c22, 0x9188, 0x4b0c, {0x87, 0x42, 0xac, 0xb0, 0xbf, 0x85, 0xc2, 0x00}};

struct GridNames {
  const char* grid;
  const char* view;
};

constexpr GridNames kGridNames[] = {
    {"grid A", "grid A view"},           {"grid B", "grid B view"},
    {"grid C", "grid C view"},           {"near grid A", "near grid A view"},
    {"near grid B", "near grid B view"}, {"near grid C", "near grid C view"},
    {"fill grid A", "fill grid A view"}, {"fill grid B", "fill grid B view"},
};
static_assert(sizeof kGridNames / sizeof kGridNames[0] == kGridCount, "a name for every grid");

}  // namespace

void NameObject(ID3D11DeviceChild* object, const char* name) {
  if (!object) return;
  // Debug names are stored without a terminating zero.
  const std::string named = std::string("Lumisk ") + name;
  // A refused name changes nothing the library does: it only helps whoever
  // debugs the frame.
  static_cast<void>(
      object->SetPrivateData(kDebugObjectName, static_cast<UINT>(named.size()), named.data()));
}

const char* GridName(GridId grid) {
  return kGridNames[grid].grid;
}

const char* GridViewName(GridId grid) {
  return kGridNames[grid].view;
}

}  // namespace ORBIQ
