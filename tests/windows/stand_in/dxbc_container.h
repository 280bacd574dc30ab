// The DXBC container that ID3D11Device::CreateComputeShader takes: a 32-byte
// header ("DXBC", a 16-byte checksum, the version 1, the container's size and
// its chunk count), one 32-bit offset per chunk, then the chunks, each a
// four-character code, its size and its bytes. Direct3D on Windows refuses a
// container whose checksum does not match its bytes; Wine does not look.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace dxbc {

using Checksum = std::array<uint8_t, 16>;

// Where the checksum lies in a container, and the bytes it covers: all after it.
inline constexpr size_t kChecksumOffset = 4;
inline constexpr size_t kChecksummedFrom = kChecksumOffset + sizeof(Checksum);

// The checksum of a container's bytes from kChecksummedFrom on: MD5's rounds
// over them, with the container format's own last block in place of MD5's
// padding.
Checksum ContainerChecksum(std::span<const uint8_t> container);

// The checksum a container carries; nothing for one too short to carry one.
std::optional<Checksum> StoredChecksum(std::span<const uint8_t> container);

struct Chunk {
  std::string_view fourcc;  // four characters
  std::vector<uint8_t> bytes;
};

// The container of the chunks, in their order, with its checksum.
std::vector<uint8_t> Container(std::span<const Chunk> chunks);

// The bytes of the container's first chunk with that four-character code;
// nothing when it has none or its table does not fit its bytes.
std::optional<std::vector<uint8_t>> FindChunk(std::span<const uint8_t> container,
                                              std::string_view fourcc);

// A cs_5_0 kernel that declares a thread group of 8 x 8 x 1 and returns at
// once, with empty input and output signatures, and in its private-data
// chunk (PRIV, which the runtime ignores) the name of the kernel it stands
// in for, ended by a zero.
std::vector<uint8_t> StandInComputeShader(std::string_view kernelName);

}  // namespace dxbc
