#include "effect_model.h"

namespace fuzz {
namespace {

using ORBIQ::LUMISK_RETURN_CODE;

constexpr uint32_t kLargestSize = 16384;
constexpr uint32_t kLargestRadius = 64;

bool SucceedsUnlessFault(LUMISK_RETURN_CODE actual, bool faultArmed) {
  return actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS ||
         (faultArmed && actual == ORBIQ::LUMISK_RETURN_CODE_FAIL);
}

}  // namespace

bool EffectModel::Initialize(const ORBIQ::LUMISK_DESC& desc, LUMISK_RETURN_CODE actual,
                             bool faultArmed) {
  if (!desc.device) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE;
  if (!desc.deviceContext) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  initialized_ = actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
  return SucceedsUnlessFault(actual, faultArmed);
}

bool EffectModel::Resize(const ORBIQ::LUMISK_DESC& desc, LUMISK_RETURN_CODE actual,
                         bool faultArmed) {
  if (desc.sourceWidth > kLargestSize || desc.sourceHeight > kLargestSize ||
      desc.maxRadius > kLargestRadius)
    return actual == ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE;
  if (!desc.device) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE;
  grid_ = ORBIQ::GridFor(desc.sourceWidth, desc.sourceHeight, desc.maxRadius);
  sized_ = actual == ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
  // Grids whose byte width does not fit 32 bits are refused.
  if (ORBIQ::GridBytes(grid_, ORBIQ::kElementBytes) > UINT32_MAX)
    return actual == ORBIQ::LUMISK_RETURN_CODE_FAIL;
  return SucceedsUnlessFault(actual, faultArmed);
}

bool EffectModel::Frame(const ORBIQ::LUMISK_DESC& desc, LUMISK_RETURN_CODE actual,
                        bool faultArmed) const {
  if (!desc.deviceContext) return actual == ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  if (!initialized_) return actual == ORBIQ::LUMISK_RETURN_CODE_FAIL;
  const uint64_t padding = grid_.padding;
  const bool fits = sized_ && uint64_t{desc.maxRadius} + 2 <= padding &&
                    desc.sourceWidth + 2 * padding <= grid_.width &&
                    desc.sourceHeight + 2 * padding <= grid_.height;
  if (!fits) return actual == ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL;
  return SucceedsUnlessFault(actual, faultArmed);
}

void EffectModel::Release() {
  initialized_ = false;
  sized_ = false;
}

}  // namespace fuzz
