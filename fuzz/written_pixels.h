// What each output pixel may hold after the frames of an input: the sentinel
// until a successful frame with an output view covers it, then a finite
// resolved colour in the encoding of the last such frame, with alpha 1, or
// a finite alpha where that frame blurred it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumisk.h"
#include "scene.h"

namespace fuzz {

class WrittenPixels {
 public:
  WrittenPixels(uint32_t width, uint32_t height);

  // A frame that succeeded with this descriptor writes every pixel of its
  // image the output holds, in that encoding, with alpha or without.
  void AddFrame(const ORBIQ::LUMISK_DESC& desc, ORBIQ::LUMISK_ENCODING encoding,
                ORBIQ::LUMISK_ALPHA alpha);

  // The first pixel of the output that breaks those rules, described; empty
  // when there is none.
  std::string FirstFault(const std::vector<reliability::Rgba>& output) const;

 private:
  enum class Written : uint8_t { kNever, kGamma, kLinear };

  uint32_t width_, height_;
  std::vector<Written> written_;
  std::vector<bool> alpha_;  // the last frame that wrote the pixel blurred alpha
};

}  // namespace fuzz
