#include "footprints.h"

#include <iterator>
#include <vector>

namespace kit {
namespace {

constexpr FootprintEntry kFootprints[] = {
    {ORBIQ::LUMISK_FOOTPRINT_TENT, "tent", "Lumisk_Render", ORBIQ::Lumisk_Render},
    {ORBIQ::LUMISK_FOOTPRINT_BOX, "box", "Lumisk_RenderBox", ORBIQ::Lumisk_RenderBox},
    {ORBIQ::LUMISK_FOOTPRINT_BLOCK, "block", "Lumisk_RenderQuarterRes",
     ORBIQ::Lumisk_RenderQuarterRes},
    {ORBIQ::LUMISK_FOOTPRINT_OCTAGON, "octagon", nullptr, nullptr},
};

// EntryFor indexes the list by the enumeration.
constexpr bool InEnumerationOrder() {
  for (size_t i = 0; i < std::size(kFootprints); ++i)
    if (static_cast<size_t>(kFootprints[i].footprint) != i) return false;
  return true;
}
static_assert(InEnumerationOrder());

}  // namespace

std::span<const FootprintEntry> Footprints() {
  return kFootprints;
}

std::span<const Footprint> AllFootprints() {
  static const std::vector<Footprint> all = [] {
    std::vector<Footprint> footprints;
    for (const FootprintEntry& entry : kFootprints) footprints.push_back(entry.footprint);
    return footprints;
  }();
  return all;
}

std::span<const Footprint> FrameCallFootprints() {
  static const std::vector<Footprint> called = [] {
    std::vector<Footprint> footprints;
    for (const FootprintEntry& entry : kFootprints)
      if (entry.render) footprints.push_back(entry.footprint);
    return footprints;
  }();
  return called;
}

const FootprintEntry& EntryFor(Footprint footprint) {
  return kFootprints[static_cast<int>(footprint)];
}

const char* NameOf(Footprint footprint) {
  return EntryFor(footprint).name;
}

std::optional<Footprint> FootprintNamed(std::string_view name) {
  for (const FootprintEntry& entry : kFootprints)
    if (name == entry.name) return entry.footprint;
  return std::nullopt;
}

ORBIQ::LUMISK_RETURN_CODE Render(Footprint footprint, const ORBIQ::LUMISK_DESC& desc) {
  const FootprintEntry& entry = EntryFor(footprint);
  if (entry.render) return entry.render(desc);
  return ORBIQ::Lumisk_RenderWithOptions(
      desc, OptionsFor(footprint, ORBIQ::LUMISK_PRECISION_32, ORBIQ::LUMISK_ENCODING_GAMMA));
}

ORBIQ::LUMISK_OPTIONS OptionsFor(Footprint footprint, ORBIQ::LUMISK_PRECISION precision,
                                 ORBIQ::LUMISK_ENCODING encoding, ORBIQ::LUMISK_FIELDS fields) {
  ORBIQ::LUMISK_OPTIONS options;
  options.footprint = footprint;
  options.precision = precision;
  options.encoding = encoding;
  options.fields = fields;
  return options;
}

ORBIQ::LUMISK_OPTIONS OptionsForEveryFootprint(ORBIQ::LUMISK_PRECISION precision,
                                               ORBIQ::LUMISK_FIELDS fields) {
  // The octagon binds the most grids.
  return OptionsFor(ORBIQ::LUMISK_FOOTPRINT_OCTAGON, precision, ORBIQ::LUMISK_ENCODING_GAMMA,
                    fields);
}

ORBIQ::LUMISK_RETURN_CODE ResizeForEveryFootprint(const ORBIQ::LUMISK_DESC& desc,
                                                  ORBIQ::LUMISK_PRECISION precision) {
  return ORBIQ::Lumisk_ResizeWithOptions(
      desc, OptionsForEveryFootprint(precision, ORBIQ::LUMISK_FIELDS_NEAR_AND_FAR));
}

}  // namespace kit
