/*
 * Makes the Direct3D 11 device and refuses it when the process runs on another renderer than the
 * one asked for; it checks the renderer and does not choose it.
 */
#include "wine_device.h"

#include <dxgi.h>
#include <stdio.h>
#include <windows.h>

namespace wine_check {

using Microsoft::WRL::ComPtr;

// The match is exact, so "Vulkan" with a capital is refused; renderer then keeps its old value.
bool ParseRenderer(std::string_view text, Renderer& renderer) {
  if (text == "opengl")
    renderer = Renderer::kOpenGl;
  else if (text == "vulkan")
    renderer = Renderer::kVulkan;
  else
    return false;
  return true;
}

const char* RendererName(Renderer renderer) {
  return renderer == Renderer::kVulkan ? "Vulkan" : "OpenGL";
}

bool CreateWineDevice(Renderer renderer, WineDevice& wine, std::string& error) {
  const D3D_FEATURE_LEVEL level = D3D_FEATURE_LEVEL_11_0;
  const HRESULT created =
      D3D11CreateDevice(nullptr, D3D_DRIVER_TYPE_HARDWARE, nullptr, 0, &level, 1, D3D11_SDK_VERSION,
                        &wine.device, nullptr, &wine.context);
  if (FAILED(created)) {
    char code[16];
    snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(created));
    error = std::string("D3D11CreateDevice(HARDWARE, 11_0) failed with ") + code +
            " (no display, or a prefix first started without one)";
    return false;
  }

  // Has to come after the device is made: GetModuleHandleW finds only modules already loaded and
  // loads none itself.
  const bool onVulkan = GetModuleHandleW(L"winevulkan.dll") != nullptr;
  if (onVulkan != (renderer == Renderer::kVulkan)) {
    error = std::string("the device runs on wined3d's ") + (onVulkan ? "Vulkan" : "OpenGL") +
            " renderer, not on its " + RendererName(renderer) + " renderer";
    return false;
  }

  ComPtr<IDXGIDevice> dxgiDevice;
  ComPtr<IDXGIAdapter> adapter;
  DXGI_ADAPTER_DESC desc = {};
  if (FAILED(wine.device.As(&dxgiDevice)) || FAILED(dxgiDevice->GetAdapter(&adapter)) ||
      FAILED(adapter->GetDesc(&desc))) {
    error = "the device's DXGI adapter does not describe itself";
    return false;
  }
  // Sized in bytes: 128 UTF-16 units give 256 bytes here. One unit can take three bytes in UTF-8,
  // so a long non-ASCII description may not fit, and the conversion then returns 0.
  char description[sizeof desc.Description] = {};
  if (WideCharToMultiByte(CP_UTF8, 0, desc.Description, -1, description, sizeof description,
                          nullptr, nullptr) == 0) {
    error = "the adapter's description does not convert to UTF-8";
    return false;
  }
  wine.adapter = description;
  return true;
}

}  // namespace wine_check
