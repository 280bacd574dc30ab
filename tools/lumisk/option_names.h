// The names lumisk blur takes for its choices and the values they stand for;
// --compression's are ExrCompressionNames.
#pragma once

#include "effect.h"
#include "footprints.h"
#include "image.h"
#include "lumisk.h"
#include "name_table.h"
#include "thin_lens.h"

namespace lumisk_tool {

// The library's footprints by its own names (Lumisk_GetFootprintName), the
// tool's default first and the others in the library's order: as --variant
// lists them and the demo lays them out.
const NameTable<kit::Footprint>& FootprintNames();

const NameTable<ORBIQ::LUMISK_PRECISION>& PrecisionNames();
const NameTable<ORBIQ::LUMISK_ENCODING>& EncodingNames();
const NameTable<DepthEncoding>& DepthEncodingNames();
// on and off.
const NameTable<bool>& SwitchNames();
const NameTable<Device>& DeviceNames();
// half and float, as oiiotool's -d names them.
const NameTable<PixelType>& PixelTypeNames();

}  // namespace lumisk_tool
