// Calls rendered as one line of text each, "Dispatch(13, 8, 1)" or
// "CSSetUnorderedAccessViews(0, 3, [uavA, null, null], null)", so a test can
// state a whole command sequence as a list and a mismatch shows line by line.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "call_record.h"

namespace lumisk_test {

class RecordingDevice;

// Objects of the device appear by label (TrackedObject::label), null pointers
// as "null", the device and its context as "device" and "context", and any
// other pointer as "foreign".
std::string Describe(const CallRecord& call, const RecordingDevice& device);
std::vector<std::string> Describe(std::span<const CallRecord> calls, const RecordingDevice& device);

}  // namespace lumisk_test
