// The Direct3D 11 device the check runs the library on: Wine's (wined3d), on
// the renderer the prefix's registry asks for (HKCU\Software\Wine\Direct3D,
// renderer), which the check confirms from the modules the process loaded.
#pragma once

#include <d3d11.h>
#include <wrl/client.h>

#include <string>
#include <string_view>

namespace wine_check {

enum class Renderer { kOpenGl, kVulkan };

// "opengl" or "vulkan"; false for anything else.
bool ParseRenderer(std::string_view text, Renderer& renderer);
const char* RendererName(Renderer renderer);  // "OpenGL", "Vulkan"

struct WineDevice {
  Microsoft::WRL::ComPtr<ID3D11Device> device;
  Microsoft::WRL::ComPtr<ID3D11DeviceContext> context;
  std::string adapter;  // the adapter's description, as DXGI gives it
};

// A hardware device at feature level 11_0, as a renderer asks for one, running
// on the renderer given: wined3d's Vulkan renderer is the one that loads
// winevulkan.dll. False, with why, otherwise.
bool CreateWineDevice(Renderer renderer, WineDevice& device, std::string& error);

}  // namespace wine_check
