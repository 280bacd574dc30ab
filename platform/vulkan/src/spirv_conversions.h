// Gives float-to-integer conversions in a SPIR-V module the results shader
// model 5.0 defines for every input.
#pragma once

#include <cstdint>
#include <vector>

namespace d3d11vk {

// D3D11 saturates a float outside the integer range to the nearest
// representable value and converts NaN to 0; SPIR-V leaves both undefined
// (lavapipe gives INT_MIN). Every 32-bit OpConvertFToS and OpConvertFToU
// becomes a clamp of its operand into the exactly convertible range, the
// conversion, a select of the largest integer from 2^31 (2^32) on, and for
// signed results a select of 0 for NaN. False, with the module unchanged, if
// it is not well formed.
bool SaturateFloatToIntConversions(std::vector<uint32_t>* words);

}  // namespace d3d11vk
