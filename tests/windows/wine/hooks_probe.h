// Whether the device hooks see what goes through the device and its context:
// a creation, a dispatch and a clear the check makes itself while recording.
// Without this, hooks that saw nothing would pass a library that did nothing.
#pragma once

#include <d3d11.h>

#include "call_recorder.h"
#include "failures.h"

namespace wine_check {

void ProbeHooks(ID3D11Device* device, ID3D11DeviceContext* context, ID3D11UnorderedAccessView* view,
                CallRecorder& recorder, Failures& failures);

}  // namespace wine_check
