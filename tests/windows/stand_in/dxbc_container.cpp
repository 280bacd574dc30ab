/*
 * Builds DXBC containers in memory, computes their checksum and finds chunks in them.
 * StandInComputeShader makes the chunks and passes them to Container, which lays out header,
 * offset table and chunks and fills in the result of ContainerChecksum last. StoredChecksum and
 * FindChunk go the other way and read from bytes they are given, checking sizes before they read.
 * Words pass through ReadWord and WriteWord, which fix the byte order as little-endian whatever
 * the host's is.
 */
#include "dxbc_container.h"

#include <string.h>

namespace dxbc {
namespace {

// MD5's per-round constants and rotations (RFC 1321).
constexpr uint32_t kRoundConstants[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391,
};
// One row a round; the steps of a round take its four entries in turn.
constexpr int kRotations[4][4] = {
    {7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

constexpr size_t kBlockBytes = 64;
constexpr size_t kHeaderBytes = 32;
constexpr uint32_t kContainerVersion = 1;

using Block = std::array<uint8_t, kBlockBytes>;
using Md5State = std::array<uint32_t, 4>;

uint32_t ReadWord(const uint8_t* bytes) {
  // Each byte is widened before its shift: a plain uint8_t would become an int, which a high byte
  // of 0x80 or more shifted by 24 does not fit.
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void WriteWord(uint8_t* bytes, uint32_t word) {
  for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(word >> (8 * i));
}

void AppendWord(std::vector<uint8_t>& bytes, uint32_t word) {
  uint8_t little[4];
  WriteWord(little, word);
  bytes.insert(bytes.end(), little, little + 4);
}

// bits must lie between 1 and 31, as a shift by 32 is undefined; the table's rotations run from 4
// to 23.
uint32_t RotateLeft(uint32_t value, int bits) {
  return value << bits | value >> (32 - bits);
}

// Mixes one block into the state; block must point to 64 readable bytes.
void Transform(Md5State& state, const uint8_t* block) {
  uint32_t words[16];
  for (int i = 0; i < 16; ++i) words[i] = ReadWord(block + 4 * i);
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (int i = 0; i < 64; ++i) {
    const int round = i / 16;
    uint32_t mixed = 0;
    int word = 0;
    // Every round reads all 16 words once, in an order of its own: round 1 starts with words 1, 6,
    // 11, 0, round 2 with 5, 8, 11, 14 and round 3 with 0, 7, 14, 5.
    switch (round) {
      case 0: mixed = (b & c) | (~b & d), word = i; break;
      case 1: mixed = (d & b) | (~d & c), word = (5 * i + 1) % 16; break;
      case 2: mixed = b ^ c ^ d, word = (3 * i + 5) % 16; break;
      default: mixed = c ^ (b | ~d), word = (7 * i) % 16; break;
    }
    const uint32_t next =
        b + RotateLeft(a + mixed + kRoundConstants[i] + words[word], kRotations[round][i % 4]);
    a = d;
    d = c;
    c = b;
    b = next;
  }
  // The block's result is added to the old state, not put in its place, which chains each block to
  // those before it.
  state[0] += a;
  state[1] += b;
  state[2] += c;
  state[3] += d;
}

}  // namespace

Checksum ContainerChecksum(std::span<const uint8_t> container) {
  const std::span<const uint8_t> data = container.size() > kChecksummedFrom
                                            ? container.subspan(kChecksummedFrom)
                                            : container.first(0);
  Md5State state = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
  // For 150 bytes of data this is 128, two full blocks, with 22 bytes left over.
  const size_t whole = data.size() / kBlockBytes * kBlockBytes;
  for (size_t at = 0; at < whole; at += kBlockBytes) Transform(state, data.data() + at);

  // The last block holds the size in bits first, then the bytes left over and
  // MD5's 0x80, and ends with the size in bits over 4, odd; bytes left over
  // that leave no room for both words take a block of their own first.
  const std::span<const uint8_t> rest = data.subspan(whole);
  const auto bits = static_cast<uint32_t>(data.size() * 8);
  Block last = {};
  // The last block has 64 - 8 = 56 bytes between its two size words, and 0x80 needs one of them.
  // So 55 bytes left over still fit, with 0x80 at index 59, and 56 do not.
  if (rest.size() >= kBlockBytes - 8) {
    Block spill = {};
    memcpy(spill.data(), rest.data(), rest.size());
    spill[rest.size()] = 0x80;
    Transform(state, spill.data());
  } else {
    memcpy(last.data() + 4, rest.data(), rest.size());
    last[4 + rest.size()] = 0x80;
  }
  WriteWord(last.data(), bits);
  // bits is a multiple of 8, so bits >> 2 is even and the | 1 adds one: 150 bytes are 1200 bits
  // and give 301.
  WriteWord(last.data() + kBlockBytes - 4, bits >> 2 | 1);
  Transform(state, last.data());

  Checksum checksum;
  for (int i = 0; i < 4; ++i) WriteWord(checksum.data() + 4 * i, state[i]);
  return checksum;
}

std::optional<Checksum> StoredChecksum(std::span<const uint8_t> container) {
  if (container.size() < kChecksummedFrom) return std::nullopt;
  Checksum stored;
  memcpy(stored.data(), container.data() + kChecksumOffset, stored.size());
  return stored;
}

std::vector<uint8_t> Container(std::span<const Chunk> chunks) {
  std::vector<uint8_t> body;
  std::vector<uint32_t> offsets;
  // Offsets count from the container's start, so the table's size must be known before the first
  // chunk is placed. With four chunks it ends at 32 + 16 = 48; a first chunk of 8 bytes takes 16
  // with its code and size, which puts the second at 64.
  const size_t tableEnd = kHeaderBytes + 4 * chunks.size();
  for (const Chunk& chunk : chunks) {
    offsets.push_back(static_cast<uint32_t>(tableEnd + body.size()));
    body.insert(body.end(), chunk.fourcc.begin(), chunk.fourcc.end());
    AppendWord(body, static_cast<uint32_t>(chunk.bytes.size()));
    body.insert(body.end(), chunk.bytes.begin(), chunk.bytes.end());
  }

  std::vector<uint8_t> container = {'D', 'X', 'B', 'C'};
  container.resize(kChecksummedFrom);  // the checksum, filled in last
  AppendWord(container, kContainerVersion);
  AppendWord(container, static_cast<uint32_t>(tableEnd + body.size()));
  AppendWord(container, static_cast<uint32_t>(chunks.size()));
  for (uint32_t offset : offsets) AppendWord(container, offset);
  container.insert(container.end(), body.begin(), body.end());

  // This has to come after everything else is in place, since the checksum covers the version, the
  // total size and the offsets as well as the chunks.
  const Checksum checksum = ContainerChecksum(container);
  memcpy(container.data() + kChecksumOffset, checksum.data(), checksum.size());
  return container;
}

std::optional<std::vector<uint8_t>> FindChunk(std::span<const uint8_t> container,
                                              std::string_view fourcc) {
  if (container.size() < kHeaderBytes) return std::nullopt;
  const uint32_t count = ReadWord(container.data() + 28);
  // Dividing the room left, rather than multiplying count by 4, keeps a huge count from wrapping
  // round and passing.
  if (count > (container.size() - kHeaderBytes) / 4) return std::nullopt;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t offset = ReadWord(container.data() + kHeaderBytes + 4 * i);
    // The first test keeps the subtraction in the second from going below zero. The 8 bytes are
    // the chunk's code and size. A chunk that does not fit ends the search, even if a later one
    // would match.
    if (offset > container.size() || container.size() - offset < 8) return std::nullopt;
    const uint32_t size = ReadWord(container.data() + offset + 4);
    if (size > container.size() - offset - 8) return std::nullopt;
    if (std::string_view(reinterpret_cast<const char*>(container.data() + offset), 4) == fourcc)
      return std::vector<uint8_t>(container.begin() + offset + 8,
                                  container.begin() + offset + 8 + size);
  }
  return std::nullopt;
}

std::vector<uint8_t> StandInComputeShader(std::string_view kernelName) {
  // Shader model 5 tokens: the version (program type 5, compute, in the high
  // half; major and minor version in the low byte), the length in words, then
  // each instruction with its opcode in the low 11 bits of its first word and
  // its length in words in bits 24 to 30.
  constexpr uint32_t kComputeShader50 = 5u << 16 | 5u << 4 | 0u;
  constexpr uint32_t kDeclareThreadGroup = 155;
  constexpr uint32_t kReturn = 62;
  const uint32_t program[] = {
      kComputeShader50, 0, 4u << 24 | kDeclareThreadGroup, 8, 8, 1, 1u << 24 | kReturn,
  };
  std::vector<uint8_t> code;
  for (uint32_t word : program) AppendWord(code, word);
  // The length counts the version and itself: 7 words here. It is written afterwards so that it
  // follows the array.
  WriteWord(code.data() + 4, static_cast<uint32_t>(std::size(program)));

  // A signature of no elements: its count, and where its elements would start.
  std::vector<uint8_t> emptySignature;
  AppendWord(emptySignature, 0);
  AppendWord(emptySignature, 8);

  // The name, ended by a zero and padded to whole words as every chunk is.
  std::vector<uint8_t> name(kernelName.begin(), kernelName.end());
  // Rounds up with room for at least one zero: 3 characters take 4 bytes, 4 take 8 and an empty
  // name takes 4.
  name.resize((name.size() + 4) / 4 * 4, 0);

  const Chunk chunks[] = {
      {"ISGN", emptySignature},
      {"OSGN", emptySignature},
      {"SHEX", code},
      {"PRIV", name},
  };
  return Container(chunks);
}

}  // namespace dxbc
