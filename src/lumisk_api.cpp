// The exported entry points: argument checks, then the state does the work.
#include "footprint.h"
#include "frame.h"
#include "lumisk.h"
#include "lumisk_state.h"

namespace ORBIQ {

namespace {
constexpr uint32_t kMaxSize = 16384;
constexpr uint32_t kMaxRadius = 64;
}  // namespace

LUMISK_DESC::LUMISK_DESC() : device(nullptr), deviceContext(nullptr), cocView(nullptr) {
  state = &ProcessState();
}

LUMISK_RETURN_CODE Lumisk_GetVersion(uint32_t* major, uint32_t* minor, uint32_t* patch) {
  if (!major || !minor || !patch) return LUMISK_RETURN_CODE_FAIL;
  *major = 1;
  *minor = 0;
  *patch = 0;
  return LUMISK_RETURN_CODE_SUCCESS;
}

LUMISK_RETURN_CODE Lumisk_Initialize(const LUMISK_DESC& desc) {
  if (!desc.device) return LUMISK_RETURN_CODE_NO_DEVICE;
  if (!desc.deviceContext) return LUMISK_RETURN_CODE_NO_DEVICE_CONTEXT;
  return InitializeState(*desc.state, desc) == 0 ? LUMISK_RETURN_CODE_SUCCESS
                                                 : LUMISK_RETURN_CODE_FAIL;
}

LUMISK_RETURN_CODE Lumisk_Resize(const LUMISK_DESC& desc) {
  if (desc.sourceWidth > kMaxSize || desc.sourceHeight > kMaxSize || desc.maxRadius > kMaxRadius)
    return LUMISK_RETURN_CODE_INVALID_SIZE;
  if (!desc.device) return LUMISK_RETURN_CODE_NO_DEVICE;
  return ResizeState(*desc.state, desc) == 0 ? LUMISK_RETURN_CODE_SUCCESS : LUMISK_RETURN_CODE_FAIL;
}

LUMISK_RETURN_CODE Lumisk_Render(const LUMISK_DESC& desc) {
  return RecordFrame(desc, kTentFootprint);
}

LUMISK_RETURN_CODE Lumisk_RenderBox(const LUMISK_DESC& desc) {
  return RecordFrame(desc, kBoxFootprint);
}

LUMISK_RETURN_CODE Lumisk_RenderQuarterRes(const LUMISK_DESC& desc) {
  return RecordFrame(desc, kBlockFootprint);
}

LUMISK_RETURN_CODE Lumisk_Release(const LUMISK_DESC& desc) {
  ReleaseState(*desc.state);
  return LUMISK_RETURN_CODE_SUCCESS;
}

}  // namespace ORBIQ
