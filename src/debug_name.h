// The names the library gives the objects it creates, which the debug layer,
// debuggers and frame captures show, so a capture of a renderer's frame reads
// like this library's code.
#pragma once

#include <d3d11.h>

#include "lumisk_state.h"

namespace ORBIQ {

// Names the object "Lumisk <name>"; a null object is left alone. A device that
// cannot keep the name loses only the name, so nothing depends on it.
void NameObject(ID3D11DeviceChild* object, const char* name);

// The grid's name in the code's terms ("grid A", "near grid B", ...), and its
// view's.
const char* GridName(GridId grid);
const char* GridViewName(GridId grid);

}  // namespace ORBIQ
