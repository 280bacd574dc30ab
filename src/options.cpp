#include "options.h"

#include <stddef.h>

#include "footprint.h"
#include "polygon_shape.h"

namespace ORBIQ {
namespace {

// The first version of LUMISK_OPTIONS ends after its encoding, the second
// after its fields, the third after its occlusion, the fourth after its
// alpha, the fifth after its image row; later versions only add fields after
// them.
constexpr uint32_t kFirstVersionSize = offsetof(LUMISK_OPTIONS, encoding) + sizeof(uint32_t);
constexpr uint32_t kSecondVersionSize = offsetof(LUMISK_OPTIONS, fields) + sizeof(uint32_t);
constexpr uint32_t kThirdVersionSize = offsetof(LUMISK_OPTIONS, occlusion) + sizeof(uint32_t);
constexpr uint32_t kFourthVersionSize = offsetof(LUMISK_OPTIONS, alpha) + sizeof(uint32_t);
constexpr uint32_t kFifthVersionSize = offsetof(LUMISK_OPTIONS, imageRow) + sizeof(uint32_t);
static_assert(kFirstVersionSize == 16 && kSecondVersionSize == 20 && kThirdVersionSize == 24 &&
              kFourthVersionSize == 28 && kFifthVersionSize == 40 &&
              sizeof(LUMISK_OPTIONS) == kFifthVersionSize);

bool KnownPrecision(LUMISK_PRECISION precision) {
  return precision == LUMISK_PRECISION_32 || precision == LUMISK_PRECISION_64;
}

bool KnownEncoding(LUMISK_ENCODING encoding) {
  return encoding == LUMISK_ENCODING_GAMMA || encoding == LUMISK_ENCODING_LINEAR;
}

bool KnownFields(LUMISK_FIELDS fields) {
  return fields == LUMISK_FIELDS_SINGLE || fields == LUMISK_FIELDS_NEAR_AND_FAR;
}

bool KnownOcclusion(LUMISK_OCCLUSION occlusion) {
  return occlusion == LUMISK_OCCLUSION_OFF || occlusion == LUMISK_OCCLUSION_ON;
}

bool KnownAlpha(LUMISK_ALPHA alpha) {
  return alpha == LUMISK_ALPHA_OFF || alpha == LUMISK_ALPHA_ON;
}

}  // namespace

LUMISK_RETURN_CODE ReadOptions(const LUMISK_OPTIONS& options, FrameRequest& request) {
  if (options.structSize < kFirstVersionSize) return LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL;
  const Footprint* footprint = FootprintFor(options.footprint);
  // A caller of the first version knows nothing of fields, and gets one.
  const LUMISK_FIELDS fields =
      options.structSize >= kSecondVersionSize ? options.fields : LUMISK_FIELDS_SINGLE;
  // Nor one of the first two of occlusion.
  const LUMISK_OCCLUSION occlusion =
      options.structSize >= kThirdVersionSize ? options.occlusion : LUMISK_OCCLUSION_OFF;
  // Nor one of the first three of alpha.
  const LUMISK_ALPHA alpha =
      options.structSize >= kFourthVersionSize ? options.alpha : LUMISK_ALPHA_OFF;
  if (!KnownPrecision(options.precision) || !footprint || !KnownEncoding(options.encoding) ||
      !KnownFields(fields) || !KnownOcclusion(occlusion) || !KnownAlpha(alpha))
    return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  // One field has no depth edges to occlude at.
  const bool occluded = fields == LUMISK_FIELDS_NEAR_AND_FAR && occlusion == LUMISK_OCCLUSION_ON;
  request = {footprint, options.precision, options.encoding,
             fields,    occluded,          alpha == LUMISK_ALPHA_ON};
  if (footprint->takesBlades) {
    // The fifth version's fields, or their defaults for a caller of an
    // earlier one, which has none to say otherwise with.
    const bool fifth = options.structSize >= kFifthVersionSize;
    const LUMISK_OPTIONS defaults;
    const std::optional<PolygonShape> polygon =
        MakePolygonShape(fifth ? options.blades : defaults.blades,
                         fifth ? options.rotation : defaults.rotation, occluded);
    if (!polygon) return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
    request.polygon = *polygon;
    request.imageRow = fifth ? options.imageRow : 0;
    // No image has rows beyond the largest side; the lines' arithmetic keeps
    // exact only for rows of an image that size.
    if (request.imageRow >= LUMISK_MAX_SOURCE_SIZE) return LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  }
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
