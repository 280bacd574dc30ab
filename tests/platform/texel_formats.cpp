/*
 * Turns float test data into the bytes of a texture, row by row. EncodeTexels divides
 * BytesPerTexel by ChannelCount to get the channel width, so both switches must list the same
 * formats, and it sends two-byte channels through HalfBits. An unlisted format, a value half
 * precision can't hold or a mismatched size throws std::invalid_argument, so no altered data gets
 * through.
 */
#include "texel_formats.h"

#include <cstring>
#include <stdexcept>

UINT BytesPerTexel(DXGI_FORMAT format) {
  switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT: return 16;
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return 8;
    case DXGI_FORMAT_R32_FLOAT: return 4;
    case DXGI_FORMAT_R16_FLOAT: return 2;
    default: throw std::invalid_argument("format without a host layout");
  }
}

UINT ChannelCount(DXGI_FORMAT format) {
  switch (format) {
    case DXGI_FORMAT_R32G32B32A32_FLOAT:
    case DXGI_FORMAT_R16G16B16A16_FLOAT: return 4;
    case DXGI_FORMAT_R32_FLOAT:
    case DXGI_FORMAT_R16_FLOAT: return 1;
    default: throw std::invalid_argument("format without a host layout");
  }
}

uint16_t HalfBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const auto sign = static_cast<uint16_t>((bits >> 16) & 0x8000u);
  if ((bits & 0x7FFFFFFFu) == 0) return sign;
  // Moves the exponent from a bias of 127 to one of 15: 1.0f has 127, becomes 15 and ends as
  // 0x3C00. Zero has to return earlier, since its exponent field of 0 would give -112 here and be
  // refused.
  const int exponent = static_cast<int>((bits >> 23) & 0xFFu) - 127 + 15;
  // Only normal halves without dropped mantissa bits are exact.
  if (exponent <= 0 || exponent >= 31 || (bits & 0x1FFFu) != 0)
    throw std::invalid_argument("value not exact in half precision");
  return static_cast<uint16_t>(sign | (exponent << 10) | ((bits >> 13) & 0x3FFu));
}

std::vector<uint8_t> EncodeTexels(DXGI_FORMAT format, UINT width, UINT height,
                                  const std::vector<float>& channels, UINT rowPitch,
                                  uint8_t padByte) {
  const UINT channelCount = ChannelCount(format);
  const UINT channelBytes = BytesPerTexel(format) / channelCount;
  if (channels.size() != size_t{width} * height * channelCount ||
      rowPitch < width * BytesPerTexel(format))
    throw std::invalid_argument("texel data does not fit the texture");
  // Filling with padByte first leaves the tail of each row marked: two R32_FLOAT texels at a pitch
  // of 12 write 8 bytes and keep 4.
  std::vector<uint8_t> bytes(size_t{rowPitch} * height, padByte);
  for (UINT y = 0; y < height; ++y) {
    uint8_t* row = bytes.data() + size_t{y} * rowPitch;
    for (UINT i = 0; i < width * channelCount; ++i) {
      const float value = channels[size_t{y} * width * channelCount + i];
      if (channelBytes == 4) {
        std::memcpy(row + i * 4, &value, 4);
      } else {
        const uint16_t half = HalfBits(value);
        std::memcpy(row + i * 2, &half, 2);
      }
    }
  }
  return bytes;
}
