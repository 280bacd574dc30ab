#include "checksum_check.h"

#include <d3dcompiler.h>
#include <wrl/client.h>

#include <string>

#include "dxbc_container.h"

namespace wine_check {
namespace {

using Microsoft::WRL::ComPtr;

// Pixel shaders a few instructions apart: Wine's compiler, which cannot build
// the library's kernels, builds these.
constexpr int kSamples = 12;
// MD5's blocks; the last one holds two size words beside the bytes left over.
constexpr size_t kBlockBytes = 64;
constexpr size_t kMostSharingLastBlock = kBlockBytes - 2 * 4 - 1;

std::string SampleShader(int terms) {
  std::string source = "float4 main(float4 a : TEXCOORD0) : SV_Target { return a";
  for (int i = 0; i < terms; ++i) source += " * a + " + std::to_string(i + 1) + ".5";
  return source + "; }";
}

}  // namespace

int CheckChecksumsAgainstCompiler(Failures& failures) {
  int compared = 0;
  bool sharedLastBlock = false;  // the bytes left over fit beside the size words
  bool ownLastBlock = false;     // they take a block of their own
  for (int terms = 0; terms < kSamples; ++terms) {
    const std::string source = SampleShader(terms);
    ComPtr<ID3DBlob> code;
    ComPtr<ID3DBlob> errors;
    if (FAILED(D3DCompile(source.data(), source.size(), "sample", nullptr, nullptr, "main",
                          "ps_4_0", 0, 0, &code, &errors))) {
      failures.Add("D3DCompile refused the sample shader \"" + source + "\"");
      continue;
    }
    const std::span<const uint8_t> container(static_cast<const uint8_t*>(code->GetBufferPointer()),
                                             code->GetBufferSize());
    if (dxbc::StoredChecksum(container) != dxbc::ContainerChecksum(container))
      failures.Add("the checksum of D3DCompile's " + std::to_string(container.size()) +
                   "-byte container differs from ours");
    const size_t leftOver = (container.size() - dxbc::kChecksummedFrom) % kBlockBytes;
    (leftOver > kMostSharingLastBlock ? ownLastBlock : sharedLastBlock) = true;
    ++compared;
  }
  if (!sharedLastBlock || !ownLastBlock)
    failures.Add("D3DCompile's sample containers do not end in both kinds of last block");
  return compared;
}

}  // namespace wine_check
