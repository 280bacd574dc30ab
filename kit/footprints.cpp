/*
 * Asks the library once which footprints it has and keeps the answers in a table that everything
 * else here reads. The table is built on first use and not changed afterwards, so the spans and
 * references handed out stay valid until static objects are destroyed at exit. Rendering looks a
 * footprint up in it and takes the frame call found there or, failing that, the call with options.
 * The options for a resize are also chosen from the table, so that one set of grids can serve
 * frames of every footprint.
 */
#include "footprints.h"

#include <cstdint>
#include <vector>

namespace kit {
namespace {

// The three frame calls and the footprints they give; every other footprint
// only Lumisk_RenderWithOptions gives.
const struct {
  Footprint footprint;
  const char* name;
  ORBIQ::LUMISK_RETURN_CODE (*render)(const ORBIQ::LUMISK_DESC&);
} kFrameCalls[] = {
    {ORBIQ::LUMISK_FOOTPRINT_TENT, "Lumisk_Render", ORBIQ::Lumisk_Render},
    {ORBIQ::LUMISK_FOOTPRINT_BOX, "Lumisk_RenderBox", ORBIQ::Lumisk_RenderBox},
    {ORBIQ::LUMISK_FOOTPRINT_BLOCK, "Lumisk_RenderQuarterRes", ORBIQ::Lumisk_RenderQuarterRes},
};

FootprintEntry EntryOf(Footprint footprint, const ORBIQ::LUMISK_FOOTPRINT_INFO& info) {
  for (const auto& call : kFrameCalls)
    if (call.footprint == footprint) return {footprint, info.name, info, call.name, call.render};
  // The null render pointer marks a footprint without a frame call: Render and FrameCallFootprints
  // both test for it.
  return {footprint, info.name, info, nullptr, nullptr};
}

// The library's footprints are the values 0, 1, ... that it has names for.
const std::vector<FootprintEntry>& Entries() {
  static const std::vector<FootprintEntry> entries = [] {
    std::vector<FootprintEntry> known;
    ORBIQ::LUMISK_FOOTPRINT_INFO info;
    // Stops at the first value the library refuses: if 0 to 3 succeed and 4 does not, the table
    // has four entries. Entries are appended in value order without gaps, so an entry's index
    // equals its footprint's value, which EntryFor relies on.
    for (uint32_t value = 0; ORBIQ::Lumisk_GetFootprintInfo(static_cast<Footprint>(value), &info) ==
                             ORBIQ::LUMISK_RETURN_CODE_SUCCESS;
         ++value)
      known.push_back(EntryOf(static_cast<Footprint>(value), info));
    return known;
  }();
  return entries;
}

}  // namespace

std::span<const FootprintEntry> Footprints() {
  return Entries();
}

std::span<const Footprint> AllFootprints() {
  static const std::vector<Footprint> all = [] {
    std::vector<Footprint> footprints;
    for (const FootprintEntry& entry : Entries()) footprints.push_back(entry.footprint);
    return footprints;
  }();
  return all;
}

std::span<const Footprint> FrameCallFootprints() {
  static const std::vector<Footprint> called = [] {
    std::vector<Footprint> footprints;
    for (const FootprintEntry& entry : Entries())
      if (entry.render) footprints.push_back(entry.footprint);
    return footprints;
  }();
  return called;
}

// Indexes the table by the footprint's value; at() throws std::out_of_range for a value the
// library did not report.
const FootprintEntry& EntryFor(Footprint footprint) {
  return Entries().at(static_cast<size_t>(footprint));
}

const char* NameOf(Footprint footprint) {
  return EntryFor(footprint).name;
}

// Footprints that take blades are passed over, since OptionsForEveryFootprint handles them
// separately. The strict comparison keeps the lowest value on a tie. The table must not be empty.
Footprint MostGridsFootprint() {
  const FootprintEntry* most = &Entries().front();
  for (const FootprintEntry& entry : Entries())
    if (!entry.info.takesBlades && entry.info.gridsPerField > most->info.gridsPerField)
      most = &entry;
  return most->footprint;
}

ORBIQ::LUMISK_RETURN_CODE Render(Footprint footprint, const ORBIQ::LUMISK_DESC& desc) {
  const FootprintEntry& entry = EntryFor(footprint);
  if (entry.render) return entry.render(desc);
  return ORBIQ::Lumisk_RenderWithOptions(
      desc, OptionsFor(footprint, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA));
}

// Does not set blades or rotation; a caller that wants particular ones assigns them afterwards, as
// OptionsForEveryFootprint does.
ORBIQ::LUMISK_OPTIONS OptionsFor(Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                                 ORBIQ::LUMISK_ENCODING encoding, ORBIQ::LUMISK_FIELDS fields,
                                 ORBIQ::LUMISK_OCCLUSION occlusion, ORBIQ::LUMISK_ALPHA alpha) {
  ORBIQ::LUMISK_OPTIONS options;
  options.footprint = footprint;
  options.precision = precision;
  options.encoding = encoding;
  options.fields = fields;
  options.occlusion = occlusion;
  options.alpha = alpha;
  return options;
}

ORBIQ::LUMISK_OPTIONS OptionsForEveryFootprint(ORBIQ::LUMISK_PRECISION precision,
                                               ORBIQ::LUMISK_FIELDS fields,
                                               ORBIQ::LUMISK_ALPHA alpha) {
  ORBIQ::LUMISK_OPTIONS options =
      OptionsFor(MostGridsFootprint(), precision, ORBIQ::LUMISK_ENCODING_GAMMA, fields,
                 ORBIQ::LUMISK_OCCLUSION_ON, alpha);
  for (const FootprintEntry& entry : Entries())
    if (entry.info.takesBlades) {
      // Nine blades none of which is flat or upright: a plane for each, and
      // one for the upright lines of occlusion's cuts, the most a polygon
      // takes; its grid's planes serve every other footprint's frames too.
      options.footprint = entry.footprint;
      // An odd count matters: no two edges of a regular nine-sided polygon are parallel, so none
      // share a plane, whereas eight blades would give only four slopes.
      options.blades = 9;
      options.rotation = 5.0f;
    }
  return options;
}

ORBIQ::LUMISK_RETURN_CODE ResizeForEveryFootprint(const ORBIQ::LUMISK_DESC& desc,
                                                  ORBIQ::LUMISK_PRECISION precision,
                                                  ORBIQ::LUMISK_ALPHA alpha) {
  return ORBIQ::Lumisk_ResizeWithOptions(
      desc, OptionsForEveryFootprint(precision, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR, alpha));
}

}  // namespace kit
