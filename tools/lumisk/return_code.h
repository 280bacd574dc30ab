// Library result codes as the tool reports them.
#pragma once

#include <string>

#include "lumisk.h"

namespace lumisk_tool {

// The enumerator's name, e.g. "LUMISK_RETURN_CODE_INVALID_SIZE".
std::string ReturnCodeName(ORBIQ::LUMISK_RETURN_CODE code);

// Throws a device failure naming the call and the code unless it is SUCCESS.
void CheckReturnCode(const char* call, ORBIQ::LUMISK_RETURN_CODE code);

}  // namespace lumisk_tool
