// One run of a program on the layer, as the pipeline-cache tests see it: a
// fresh device, a shader created and dispatched on it, the device destroyed.
#pragma once

#include <cstdint>

struct DeviceRun {
  bool computed = false;      // the device was created and the shader wrote what it should
  uint64_t bytesLoaded = 0;   // pipeline-cache bytes the device was created with
  uint64_t filesWritten = 0;  // pipeline-cache files written when it was destroyed
};

DeviceRun RunDeviceOnce();
