// The debug name a device child carries under WKPDID_D3DDebugObjectName,
// read back through GetPrivateData as a debugger or a frame capture reads it.
#pragma once

#include <d3d11.h>

#include <optional>
#include <string>

namespace wine_check {

// Nothing when the object carries no name.
std::optional<std::string> DebugName(ID3D11DeviceChild* object);

// Its name, or kUnnamed (step_listing.h): how listings name an object.
std::string ListedName(ID3D11DeviceChild* object);

}  // namespace wine_check
