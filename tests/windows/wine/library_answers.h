// The entry points that answer without a device: Lumisk_GetVersion against the
// version the package announces, and Lumisk_GetFootprintName for every value
// up to the first it does not know.
#pragma once

#include <string>

#include "failures.h"
#include "scenario.h"

namespace wine_check {

// "1.0.0", as the library gives it.
std::string CheckVersion(Failures& failures);

// Each named footprint, a distinct non-empty name, then UNKNOWN_OPTION; FAIL
// for a null name.
FootprintNames CheckFootprintNames(Failures& failures);

}  // namespace wine_check
