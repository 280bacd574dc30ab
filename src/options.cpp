#include "options.h"

#include <stddef.h>

#include "footprint.h"

namespace ORBIQ {
namespace {

// The first version of LUMISK_OPTIONS ends after its encoding; later versions
// only add fields after it.
constexpr uint32_t kFirstVersionSize = offsetof(LUMISK_OPTIONS, encoding) + sizeof(uint32_t);
static_assert(kFirstVersionSize == 16 && sizeof(LUMISK_OPTIONS) == kFirstVersionSize);

bool KnownPrecision(LUMISK_PRECISION precision) {
  return precision == LUMISK_PRECISION_32 || precision == LUMISK_PRECISION_64;
}

bool KnownEncoding(LUMISK_ENCODING encoding) {
  return encoding == LUMISK_ENCODING_GAMMA || encoding == LUMISK_ENCODING_LINEAR;
}

}  // namespace

LUMISK_RETURN_CODE ReadOptions(const LUMISK_OPTIONS& options, FrameRequest& request) {
  if (options.structSize < kFirstVersionSize) return LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL;
  const Footprint* footprint = FootprintFor(options.footprint);
  if (!KnownPrecision(options.precision) || !footprint || !KnownEncoding(options.encoding))
    return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  request = {footprint, options.precision, options.encoding};
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
