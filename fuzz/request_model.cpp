#include "request_model.h"

#include <algorithm>

#include "footprints.h"

namespace fuzz {
namespace {

// The first version of LUMISK_OPTIONS ends after encoding; fields came with
// the second, occlusion with the third, alpha with the fourth.
constexpr uint32_t kFirstVersionBytes = 16;
constexpr uint32_t kSecondVersionBytes = 20;
constexpr uint32_t kThirdVersionBytes = 24;
constexpr uint32_t kFourthVersionBytes = 28;

bool Known(ORBIQ::LUMISK_FOOTPRINT footprint) {
  return std::ranges::find(kit::AllFootprints(), footprint) != kit::AllFootprints().end();
}

bool Known(ORBIQ::LUMISK_PRECISION precision) {
  return precision == ORBIQ::LUMISK_PRECISION_32 || precision == ORBIQ::LUMISK_PRECISION_64;
}

bool Known(ORBIQ::LUMISK_ENCODING encoding) {
  return encoding == ORBIQ::LUMISK_ENCODING_GAMMA || encoding == ORBIQ::LUMISK_ENCODING_LINEAR;
}

bool Known(ORBIQ::LUMISK_FIELDS fields) {
  return fields == ORBIQ::LUMISK_FIELDS_SINGLE || fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR;
}

bool Known(ORBIQ::LUMISK_OCCLUSION occlusion) {
  return occlusion == ORBIQ::LUMISK_OCCLUSION_OFF || occlusion == ORBIQ::LUMISK_OCCLUSION_ON;
}

bool Known(ORBIQ::LUMISK_ALPHA alpha) {
  return alpha == ORBIQ::LUMISK_ALPHA_OFF || alpha == ORBIQ::LUMISK_ALPHA_ON;
}

// The grids a footprint's frames bind in each field, as the library says.
uint32_t GridsPerField(ORBIQ::LUMISK_FOOTPRINT footprint) {
  return kit::EntryFor(footprint).info.gridsPerField;
}

}  // namespace

Request PlainRequest(ORBIQ::LUMISK_FOOTPRINT footprint) {
  return {footprint,
          ORBIQ::LUMISK_PRECISION_32,
          ORBIQ::LUMISK_ENCODING_GAMMA,
          ORBIQ::LUMISK_FIELDS_SINGLE,
          ORBIQ::LUMISK_OCCLUSION_OFF,
          ORBIQ::LUMISK_ALPHA_OFF};
}

ORBIQ::LUMISK_RETURN_CODE ReadRequest(const ORBIQ::LUMISK_OPTIONS& options, Request& request) {
  if (options.structSize < kFirstVersionBytes) return ORBIQ::LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL;
  // A caller of the first version has no fields member: its frames are one field.
  const ORBIQ::LUMISK_FIELDS fields =
      options.structSize >= kSecondVersionBytes ? options.fields : ORBIQ::LUMISK_FIELDS_SINGLE;
  // Nor has one of the first two versions an occlusion member: its frames have none.
  const ORBIQ::LUMISK_OCCLUSION occlusion =
      options.structSize >= kThirdVersionBytes ? options.occlusion : ORBIQ::LUMISK_OCCLUSION_OFF;
  // Nor has one of the first three an alpha member: its frames have none.
  const ORBIQ::LUMISK_ALPHA alpha =
      options.structSize >= kFourthVersionBytes ? options.alpha : ORBIQ::LUMISK_ALPHA_OFF;
  if (!Known(options.footprint) || !Known(options.precision) || !Known(options.encoding) ||
      !Known(fields) || !Known(occlusion) || !Known(alpha))
    return ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION;
  request = {options.footprint, options.precision, options.encoding, fields, occlusion, alpha};
  return ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
}

bool Occluded(const Request& request) {
  return request.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR &&
         request.occlusion == ORBIQ::LUMISK_OCCLUSION_ON;
}

bool Grids::Hold(const Grids& needed) const {
  return perField >= needed.perField && (nearAndFar || !needed.nearAndFar) &&
         (occlusion || !needed.occlusion);
}

// In near and far fields the near field sums in grids of its own, as many as
// the far field's, and the fill behind it is a box of maxRadius, which takes
// two grids more. Those of one field are a part of those of two, and the
// tent's two a part of the octagon's three. Only an occluded request's resize
// makes the occlusion buffer, which its frames need: an occluded frame after
// any other resize does not fit it.
Grids GridsFor(const Request& request) {
  return {GridsPerField(request.footprint), request.fields == ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR,
          Occluded(request)};
}

}  // namespace fuzz
