/*
 * Builds the tables that pair the words of the tool's options with their values. Each function
 * keeps its table in a function-local static, so it is built on the first call, once even when
 * threads race for it, and callers share one constant table by reference. The footprint table is
 * computed from the library's own list, while the others are written out here.
 */
#include "option_names.h"

#include "command_line.h"

namespace lumisk_tool {

const NameTable<kit::Footprint>& FootprintNames() {
  static const NameTable<kit::Footprint> names = [] {
    // The default is read from a default-constructed BlurOptions, so changing it there also
    // changes which name leads this table.
    const kit::Footprint preferred = BlurOptions{}.footprint;
    NameTable<kit::Footprint> table = {{kit::NameOf(preferred), preferred}};
    // The preferred footprint already stands first, so the loop passes over it; otherwise it would
    // be listed twice.
    for (const kit::FootprintEntry& entry : kit::Footprints())
      if (entry.footprint != preferred) table.emplace_back(entry.name, entry.footprint);
    return table;
  }();
  return names;
}

const NameTable<ORBIQ::LUMISK_PRECISION>& PrecisionNames() {
  static const NameTable<ORBIQ::LUMISK_PRECISION> names = {{"32", ORBIQ::LUMISK_PRECISION_32},
                                                           {"64", ORBIQ::LUMISK_PRECISION_64}};
  return names;
}

const NameTable<ORBIQ::LUMISK_ENCODING>& EncodingNames() {
  static const NameTable<ORBIQ::LUMISK_ENCODING> names = {{"linear", ORBIQ::LUMISK_ENCODING_LINEAR},
                                                          {"gamma", ORBIQ::LUMISK_ENCODING_GAMMA}};
  return names;
}

const NameTable<DepthEncoding>& DepthEncodingNames() {
  static const NameTable<DepthEncoding> names = {{"linear", DepthEncoding::kLinear},
                                                 {"ndc", DepthEncoding::kNdc},
                                                 {"reversed-ndc", DepthEncoding::kReversedNdc}};
  return names;
}

const NameTable<bool>& SwitchNames() {
  static const NameTable<bool> names = {{"on", true}, {"off", false}};
  return names;
}

const NameTable<Device>& DeviceNames() {
  static const NameTable<Device> names = {
      {"auto", Device::kAuto}, {"cpu", Device::kCpu}, {"vulkan", Device::kVulkan}};
  return names;
}

const NameTable<PixelType>& PixelTypeNames() {
  static const NameTable<PixelType> names = {{"half", PixelType::kHalf},
                                             {"float", PixelType::kFloat}};
  return names;
}

}  // namespace lumisk_tool
