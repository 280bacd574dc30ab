// What every object the library creates must be, whatever call made it:
// - named "Lumisk <role>" under WKPDID_D3DDebugObjectName;
// - a view of a structured buffer sees all of it, as DXGI_FORMAT_UNKNOWN;
// - a kernel's code is a container whose checksum matches its bytes, and a
//   stand-in names in its private data the kernel it is given as.
#pragma once

#include <span>
#include <string>

#include "call_recorder.h"
#include "failures.h"

namespace wine_check {

inline constexpr const char* kNamePrefix = "Lumisk ";

// The objects one step created, failures named after the step.
void CheckCreatedObjects(const std::string& step, std::span<const CreatedObject> objects,
                         Failures& failures);

}  // namespace wine_check
