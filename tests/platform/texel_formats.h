// Byte layouts of the texture formats the layer supports, for building initial
// data and reading staging copies on the host.
#pragma once

#include <d3d11.h>

#include <cstdint>
#include <vector>

UINT BytesPerTexel(DXGI_FORMAT format);
UINT ChannelCount(DXGI_FORMAT format);

// The half-precision bits of a float that half precision holds exactly
// (test data is chosen so no rounding is involved).
uint16_t HalfBits(float value);

// Encodes rows of texels, each ChannelCount(format) floats, into the format's
// bytes with the given row pitch; bytes between rows are set to padByte.
std::vector<uint8_t> EncodeTexels(DXGI_FORMAT format, UINT width, UINT height,
                                  const std::vector<float>& channels, UINT rowPitch,
                                  uint8_t padByte = 0xCD);
