#include "effect_model.h"

#include <algorithm>

namespace fuzz {
namespace {

using ORBIQ::LUMISK_RETURN_CODE;

constexpr uint32_t kLargestSize = ORBIQ::LUMISK_MAX_SOURCE_SIZE;
constexpr uint32_t kLargestRadius = ORBIQ::LUMISK_MAX_RADIUS;

// A set of result codes, one bit each.
constexpr uint32_t Code(LUMISK_RETURN_CODE code) {
  return 1u << code;
}

bool SucceedsUnlessFault(LUMISK_RETURN_CODE actual, bool faultArmed) {
  return actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
         (faultArmed && actual == ORBIQ::LUMISK_RETURN_CODE_FAIL);
}

// A grid pads the image by maxRadius + 2 on every side and a cell holds four
// sums, 16 bytes at 32 bits and 32 at 64, or five with alpha, 20 and 40; a
// Direct3D 11 buffer's byte width is 32-bit, so a larger grid cannot be asked
// for.
bool GridFitsByteWidth(const ORBIQ::LUMISK_DESC& desc, const Request& request) {
  const uint64_t padding = uint64_t{desc.maxRadius} + 2;
  const uint64_t cells = (desc.sourceWidth + 2 * padding) * (desc.sourceHeight + 2 * padding);
  const uint64_t words = request.alpha == ORBIQ::LUMISK_ALPHA_ON ? 5 : 4;
  const uint64_t cellBytes = words * (request.precision == ORBIQ::LUMISK_PRECISION_64 ? 8 : 4);
  return cells * cellBytes <= UINT32_MAX;
}

}  // namespace

bool EffectModel::Initialize(const ORBIQ::LUMISK_DESC& desc, LUMISK_RETURN_CODE actual,
                             bool faultArmed) {
  if (!desc.device) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE;
  if (!desc.deviceContext) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  initialized_ = actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
  return SucceedsUnlessFault(actual, faultArmed);
}

bool EffectModel::Resize(const ORBIQ::LUMISK_DESC& desc, const Request& request,
                         LUMISK_RETURN_CODE actual, bool faultArmed) {
  if (desc.sourceWidth > kLargestSize || desc.sourceHeight > kLargestSize ||
      desc.maxRadius > kLargestRadius)
    return actual == ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE;
  if (!desc.device) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE;
  Sized made = {desc.sourceWidth,
                desc.sourceHeight,
                desc.maxRadius,
                request.precision,
                request.alpha == ORBIQ::LUMISK_ALPHA_ON,
                GridsFor(request)};
  if (!GridFitsByteWidth(desc, request)) {
    // Refused without creating a grid, once the old ones are gone; unless a
    // creation before that failed under a fault and left them.
    made.grids = {};
    if (!faultArmed) possible_.clear();
    possible_.push_back(made);
    return actual == ORBIQ::LUMISK_RETURN_CODE_FAIL;
  }
  if (actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
    possible_ = {made};
    return true;
  }
  if (!SucceedsUnlessFault(actual, faultArmed)) return false;
  made.partial = true;
  possible_.push_back(made);
  return true;
}

uint32_t EffectModel::FrameCodes(const Sized& sized, const ORBIQ::LUMISK_DESC& desc,
                                 const Request& request, bool faultArmed) {
  // A frame fits the grids when its size and radius are each at most the resize's.
  const bool fits = sized.grids.Hold(GridsFor(request)) && desc.sourceWidth <= sized.width &&
                    desc.sourceHeight <= sized.height && desc.maxRadius <= sized.maxRadius;
  uint32_t codes = 0;
  if (!fits)
    codes = Code(ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL);
  else if (request.precision != sized.precision)
    codes = Code(ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH);
  else if ((request.alpha == ORBIQ::LUMISK_ALPHA_ON) != sized.alpha)
    codes = Code(ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH);
  else
    codes = Code(ORBIQ::LUMISK_RETURN_CODE_SUCCESS) |
            (faultArmed ? Code(ORBIQ::LUMISK_RETURN_CODE_FAIL) : 0);
  if (sized.partial)
    codes |=
        Code(ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL) | Code(ORBIQ::LUMISK_RETURN_CODE_FAIL);
  return codes;
}

bool EffectModel::Frame(const ORBIQ::LUMISK_DESC& desc, const Request& request,
                        LUMISK_RETURN_CODE actual, bool faultArmed) {
  if (!desc.deviceContext) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  if (!initialized_) return actual == ORBIQ::LUMISK_RETURN_CODE_FAIL;
  const auto mayGive = [&](const Sized& sized) {
    return (FrameCodes(sized, desc, request, faultArmed) & Code(actual)) != 0;
  };
  if (std::ranges::none_of(possible_, mayGive)) return false;
  // The states that could not have given this code are not the effect's.
  std::erase_if(possible_, [&](const Sized& sized) { return !mayGive(sized); });
  return true;
}

bool EffectModel::ResizeWithOptions(const ORBIQ::LUMISK_DESC& desc,
                                    const ORBIQ::LUMISK_OPTIONS& options, LUMISK_RETURN_CODE actual,
                                    bool faultArmed) {
  Request request;
  const LUMISK_RETURN_CODE read = ReadRequest(options, request);
  if (read != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) return actual == read;
  return Resize(desc, request, actual, faultArmed);
}

bool EffectModel::FrameWithOptions(const ORBIQ::LUMISK_DESC& desc,
                                   const ORBIQ::LUMISK_OPTIONS& options, LUMISK_RETURN_CODE actual,
                                   bool faultArmed) {
  Request request;
  const LUMISK_RETURN_CODE read = ReadRequest(options, request);
  if (read != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) return actual == read;
  return Frame(desc, request, actual, faultArmed);
}

void EffectModel::Release() {
  initialized_ = false;
  possible_ = {Sized{}};
}

}  // namespace fuzz
