// The stand-in writer's container checksum (dxbc_container.h) against the
// checksums Direct3D's own compiler writes, here Wine's d3dcompiler_47, into
// containers of many sizes: shaders whose bytes leave both kinds of last
// block. Direct3D on Windows refuses a container whose checksum is wrong.
#pragma once

#include "failures.h"

namespace wine_check {

// How many compiled containers were compared.
int CheckChecksumsAgainstCompiler(Failures& failures);

}  // namespace wine_check
