#include "debug_name.h"

#include <d3dcommon.h>

#include <vector>

#include "step_listing.h"

namespace wine_check {

std::optional<std::string> DebugName(ID3D11DeviceChild* object) {
  // WKPDID_D3DDebugObjectName from the SDK's dxguid, not the library's copy.
  UINT size = 0;
  if (FAILED(object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, nullptr)) || size == 0)
    return std::nullopt;
  std::vector<char> name(size);
  if (FAILED(object->GetPrivateData(WKPDID_D3DDebugObjectName, &size, name.data())))
    return std::nullopt;
  // A name may or may not end in a zero; what a debugger shows stops at one.
  std::string text(name.data(), size);
  return text.substr(0, text.find('\0'));
}

std::string ListedName(ID3D11DeviceChild* object) {
  return DebugName(object).value_or(kUnnamed);
}

}  // namespace wine_check
