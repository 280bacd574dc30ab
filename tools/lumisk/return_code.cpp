/*
 * Turns the library's result codes into text and failures into exceptions. CheckReturnCode lets
 * SUCCESS through without building a message; for other codes it throws a ToolError with the
 * device-failure status, whose text takes the code's name from ReturnCodeName.
 */
#include "return_code.h"

#include "tool_error.h"

namespace lumisk_tool {

std::string ReturnCodeName(ORBIQ::LUMISK_RETURN_CODE code) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point here
  // when the library gains a code.
  switch (code) {
    case ORBIQ::LUMISK_RETURN_CODE_SUCCESS: return "LUMISK_RETURN_CODE_SUCCESS";
    case ORBIQ::LUMISK_RETURN_CODE_FAIL: return "LUMISK_RETURN_CODE_FAIL";
    case ORBIQ::LUMISK_RETURN_CODE_INVALID_SIZE: return "LUMISK_RETURN_CODE_INVALID_SIZE";
    case ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE: return "LUMISK_RETURN_CODE_NO_DEVICE";
    case ORBIQ::LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT: return "LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT";
    case ORBIQ::LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL: return "LUMISK_RETURN_CODE_BUFFERS_TOO_SMALL";
    case ORBIQ::LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL: return "LUMISK_RETURN_CODE_OPTIONS_TOO_SMALL";
    case ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION: return "LUMISK_RETURN_CODE_UNKNOWN_OPTION";
    case ORBIQ::LUMISK_RETURN_CODE_PRECISION_MISMATCH:
      return "LUMISK_RETURN_CODE_PRECISION_MISMATCH";
    case ORBIQ::LUMISK_RETURN_CODE_INVALID_BUFFER: return "LUMISK_RETURN_CODE_INVALID_BUFFER";
    case ORBIQ::LUMISK_RETURN_CODE_ALPHA_MISMATCH: return "LUMISK_RETURN_CODE_ALPHA_MISMATCH";
  }
  // A code this build does not know still gets reported, by its number.
  return "result code " + std::to_string(static_cast<int32_t>(code));
}

// The call's name is read only on failure and must not be null then, since a std::string is built
// from it.
void CheckReturnCode(const char* call, ORBIQ::LUMISK_RETURN_CODE code) {
  if (code != ORBIQ::LUMISK_RETURN_CODE_SUCCESS)
    throw ToolError(ExitStatus::kDeviceFailure,
                    std::string(call) + " returned " + ReturnCodeName(code));
}

}  // namespace lumisk_tool
