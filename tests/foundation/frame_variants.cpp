/*
 * Builds, as text, the command listing a frame should record, for tests to compare with the lines
 * the recording device collected. FrameVariants ties each frame call to its spread and integration
 * kernels, and ExpectedFrame sets those names and the caller's dispatch sizes into one fixed
 * sequence. The accumulation buffers swap roles on the way: A takes the spread, B the columns, A
 * again the rows, and the resolve reads A.
 */
#include "frame_variants.h"

#include <d3d11.h>

namespace lumisk_test {
namespace {

std::string DispatchLine(const Groups& groups) {
  return "Dispatch(" + std::to_string(groups[0]) + ", " + std::to_string(groups[1]) + ", " +
         std::to_string(groups[2]) + ")";
}

// Each line covers all three slots, with null for an unused one, so a pass also clears what the
// pass before left bound. The resolve's null in slot 1 replaces the view of A that the row pass
// wrote through.
std::string UavLine(const char* u0, const char* u1, const char* u2) {
  return std::string("CSSetUnorderedAccessViews(0, 3, [") + u0 + ", " + u1 + ", " + u2 + "], null)";
}

}  // namespace

std::span<const FrameVariant> FrameVariants() {
  // Static storage keeps the table alive after the return, as the span only points at it.
  static const FrameVariant kVariants[] = {
      {"Tent", ORBIQ::Lumisk_Render, "SpreadTentCS", "IntegrateTwiceCS"},
      {"Box", ORBIQ::Lumisk_RenderBox, "SpreadBoxCS", "IntegrateOnceCS"},
      {"Block", ORBIQ::Lumisk_RenderQuarterRes, "SpreadTentBlockCS", "IntegrateTwiceCS"},
  };
  return kVariants;
}

std::vector<std::string> ExpectedFrame(const FrameVariant& variant,
                                       const std::array<Groups, 4>& dispatches,
                                       const std::string& resolveKernel) {
  // The pair appears five times: once before the buffer is bound, then once before each of the
  // four dispatches.
  const std::string map =
      "Map(paramsBuffer, 0, " + std::to_string(D3D11_MAP_WRITE_DISCARD) + ", 0)";
  const std::string unmap = "Unmap(paramsBuffer, 0)";
  return {
      "CSSetSamplers(0, 1, [clampSampler])",
      map,
      unmap,
      "CSSetConstantBuffers(0, 1, [paramsBuffer])",
      "CSSetShaderResources(0, 2, [color, coc])",
      "ClearUnorderedAccessViewUint(accumulationAView, 0, 0, 0, 0)",
      // Spread into A.
      std::string("CSSetShader(") + variant.spreadKernel + ", null, 0)",
      map,
      unmap,
      UavLine("accumulationAView", "null", "null"),
      DispatchLine(dispatches[0]),
      // Columns of A into B.
      map,
      unmap,
      std::string("CSSetShader(") + variant.integrationKernel + ", null, 0)",
      UavLine("accumulationAView", "accumulationBView", "null"),
      DispatchLine(dispatches[1]),
      // Columns of B back into A; the integration kernel stays bound.
      map,
      unmap,
      UavLine("accumulationBView", "accumulationAView", "null"),
      DispatchLine(dispatches[2]),
      // Resolve A into the caller's output.
      map,
      unmap,
      "CSSetShader(" + resolveKernel + ", null, 0)",
      UavLine("accumulationAView", "null", "result"),
      DispatchLine(dispatches[3]),
      // Unbind.
      UavLine("null", "null", "null"),
      "CSSetShaderResources(0, 2, [null, null])",
      "CSSetConstantBuffers(0, 1, [null])",
  };
}

}  // namespace lumisk_test
