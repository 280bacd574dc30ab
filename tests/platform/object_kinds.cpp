/*
 * Creates one D3D11 object of a requested kind and returns it with its HRESULT, so the same checks
 * can run over every kind. Views need a resource first: CreateViewSources makes one texture and
 * one buffer, WithViewSources holds them for the length of a test, and CreateObject uses them for
 * the four view kinds and ignores them for the rest. A new kind has to be added to the list, the
 * name switch and the creation switch together.
 */
#include "object_kinds.h"

#include "descs.h"
#include "kernel_code.h"

namespace {

// D3D11 refuses a view whose bind flag the resource lacks, and the same texture serves both view
// kinds.
constexpr UINT kViewBindings = D3D11_BIND_SHADER_RESOURCE | D3D11_BIND_UNORDERED_ACCESS;

// desc may be a temporary of the caller: the lambda refers to it only while this call runs.
Attempt CreateBuffer(ID3D11Device* device, const D3D11_BUFFER_DESC& desc) {
  return Try<ID3D11Buffer>(
      [&](ID3D11Buffer** out) { return device->CreateBuffer(&desc, nullptr, out); });
}

// A null initial creates the texture without defined contents.
Attempt CreateTexture(ID3D11Device* device, const D3D11_TEXTURE2D_DESC& desc,
                      const D3D11_SUBRESOURCE_DATA* initial) {
  return Try<ID3D11Texture2D>(
      [&](ID3D11Texture2D** out) { return device->CreateTexture2D(&desc, initial, out); });
}

}  // namespace

const std::vector<ObjectKind>& AllObjectKinds() {
  // Built on the first call and kept until exit, so the returned reference stays valid and callers
  // don't depend on the order in which files are initialised.
  static const std::vector<ObjectKind> kinds = {
      ObjectKind::kStructuredBuffer, ObjectKind::kConstantBuffer,  ObjectKind::kStagingBuffer,
      ObjectKind::kTexture,          ObjectKind::kTextureWithData, ObjectKind::kStagingTexture,
      ObjectKind::kTextureSrv,       ObjectKind::kTextureUav,      ObjectKind::kBufferSrv,
      ObjectKind::kBufferUav,        ObjectKind::kSampler,         ObjectKind::kShader};
  return kinds;
}

const char* ObjectKindName(ObjectKind kind) {
  // With no default label, a compiler can warn when an enumerator has no name. The names become
  // parts of test names, so they must be unique and made of letters, digits or underscores.
  switch (kind) {
    case ObjectKind::kStructuredBuffer: return "StructuredBuffer";
    case ObjectKind::kConstantBuffer: return "ConstantBuffer";
    case ObjectKind::kStagingBuffer: return "StagingBuffer";
    case ObjectKind::kTexture: return "Texture";
    case ObjectKind::kTextureWithData: return "TextureWithData";
    case ObjectKind::kStagingTexture: return "StagingTexture";
    case ObjectKind::kTextureSrv: return "TextureSrv";
    case ObjectKind::kTextureUav: return "TextureUav";
    case ObjectKind::kBufferSrv: return "BufferSrv";
    case ObjectKind::kBufferUav: return "BufferUav";
    case ObjectKind::kSampler: return "Sampler";
    case ObjectKind::kShader: return "Shader";
  }
  return "Unknown";
}

void PrintTo(ObjectKind kind, std::ostream* out) {
  *out << ObjectKindName(kind);
}

// Stops at the first failure. If the buffer fails, the texture already made stays in sources for
// the caller to release.
HRESULT CreateViewSources(ID3D11Device* device, ViewSources& sources) {
  const D3D11_TEXTURE2D_DESC textureDesc =
      TextureDesc(4, 4, DXGI_FORMAT_R32G32B32A32_FLOAT, kViewBindings);
  HRESULT result = device->CreateTexture2D(&textureDesc, nullptr, sources.texture.Put());
  if (FAILED(result)) return result;
  const D3D11_BUFFER_DESC bufferDesc = StructuredBufferDesc(16);
  return device->CreateBuffer(&bufferDesc, nullptr, sources.buffer.Put());
}

// The sources are read only during the call, and a view keeps its resource alive by itself, so the
// caller may drop them afterwards.
Attempt CreateObject(ID3D11Device* device, ObjectKind kind, const ViewSources& sources) {
  switch (kind) {
    case ObjectKind::kStructuredBuffer: return CreateBuffer(device, StructuredBufferDesc(64));
    // D3D11 requires constant buffer sizes in multiples of 16 bytes; 240 is 15 * 16.
    case ObjectKind::kConstantBuffer: return CreateBuffer(device, ConstantBufferDesc(240));
    case ObjectKind::kStagingBuffer: return CreateBuffer(device, StagingBufferDesc(1024));
    case ObjectKind::kTexture:
      return CreateTexture(device, TextureDesc(8, 8, DXGI_FORMAT_R16G16B16A16_FLOAT, kViewBindings),
                           nullptr);
    case ObjectKind::kTextureWithData: {
      static const float texels[4 * 4] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
      // The row pitch is 4 texels of 4 bytes, 16 bytes. The slice pitch matters only for 3D
      // textures.
      const D3D11_SUBRESOURCE_DATA initial = {texels, 4 * sizeof(float), 0};
      return CreateTexture(
          device, TextureDesc(4, 4, DXGI_FORMAT_R32_FLOAT, D3D11_BIND_SHADER_RESOURCE), &initial);
    }
    case ObjectKind::kStagingTexture:
      return CreateTexture(device, StagingTextureDesc(8, 8, DXGI_FORMAT_R32G32B32A32_FLOAT),
                           nullptr);
    case ObjectKind::kTextureSrv:
      return Try<ID3D11ShaderResourceView>([&](ID3D11ShaderResourceView** out) {
        // A null description gives a view of the whole texture in its own format.
        return device->CreateShaderResourceView(sources.texture.Get(), nullptr, out);
      });
    case ObjectKind::kTextureUav:
      return Try<ID3D11UnorderedAccessView>([&](ID3D11UnorderedAccessView** out) {
        return device->CreateUnorderedAccessView(sources.texture.Get(), nullptr, out);
      });
    case ObjectKind::kBufferSrv:
      return Try<ID3D11ShaderResourceView>([&](ID3D11ShaderResourceView** out) {
        // Elements 0 to 15, the whole buffer CreateViewSources makes; the two sizes must change
        // together.
        const D3D11_SHADER_RESOURCE_VIEW_DESC desc = BufferSrvDesc(0, 16);
        return device->CreateShaderResourceView(sources.buffer.Get(), &desc, out);
      });
    case ObjectKind::kBufferUav:
      return Try<ID3D11UnorderedAccessView>([&](ID3D11UnorderedAccessView** out) {
        const D3D11_UNORDERED_ACCESS_VIEW_DESC desc = BufferUavDesc(0, 16);
        return device->CreateUnorderedAccessView(sources.buffer.Get(), &desc, out);
      });
    case ObjectKind::kSampler:
      return Try<ID3D11SamplerState>([&](ID3D11SamplerState** out) {
        const D3D11_SAMPLER_DESC desc = ClampSamplerDesc();
        return device->CreateSamplerState(&desc, out);
      });
    case ObjectKind::kShader:
      return Try<ID3D11ComputeShader>([&](ID3D11ComputeShader** out) {
        // sizeof gives the bytecode length only while PatternCS is an array, not a pointer.
        return device->CreateComputeShader(PatternCS, sizeof PatternCS, nullptr, out);
      });
  }
  // Each enumerator returns above, so only a value outside the enumeration gets this empty
  // Attempt.
  return {};
}

void WithViewSources::SetUp() {
  LayerTest::SetUp();
  // A fatal failure in the base SetUp returns only from that function, so without this check
  // device() would be used after a failed setup.
  if (HasFatalFailure()) return;
  ASSERT_EQ(CreateViewSources(device(), sources_), S_OK);
}

void WithViewSources::TearDown() {
  // Also runs after a failed SetUp, when one or both references may still be empty.
  sources_ = {};
  LayerTest::TearDown();
}
