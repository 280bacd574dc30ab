/*
 * Turns recorded calls into text by walking their arguments in order and naming each pointer
 * through the device that logged it. The result depends on the device's object list, so the device
 * must still exist when a call is described.
 */
#include "call_listing.h"

#include <type_traits>

#include "recording_device.h"

namespace lumisk_test {
namespace {

// The device and context are tested first because Find searches only the created objects. The cast
// yields the address of the ID3D11Device interface, the one callers hold.
std::string DescribePointer(const void* pointer, const RecordingDevice& device) {
  if (!pointer) return "null";
  if (pointer == static_cast<const ID3D11Device*>(&device)) return "device";
  if (pointer == device.context()) return "context";
  if (const TrackedObject* object = device.Find(pointer)) return object->label();
  return "foreign";
}

std::string DescribeArg(const CallArg& arg, const RecordingDevice& device) {
  return std::visit(
      [&](const auto& value) -> std::string {
        using T = std::decay_t<decltype(value)>;
        if constexpr (std::is_same_v<T, uint64_t>) {
          return std::to_string(value);
        } else if constexpr (std::is_same_v<T, const void*>) {
          return DescribePointer(value, device);
        } else {
          // An empty array gives "[]", while an array pointer that was null was recorded as a
          // pointer and gives "null".
          std::string list = "[";
          for (size_t i = 0; i < value.size(); ++i)
            list += (i ? ", " : "") + DescribePointer(value[i], device);
          return list + "]";
        }
      },
      arg);
}

}  // namespace

std::string Describe(const CallRecord& call, const RecordingDevice& device) {
  std::string line = call.name + "(";
  for (size_t i = 0; i < call.args.size(); ++i)
    line += (i ? ", " : "") + DescribeArg(call.args[i], device);
  return line + ")";
}

std::vector<std::string> Describe(std::span<const CallRecord> calls,
                                  const RecordingDevice& device) {
  std::vector<std::string> lines;
  for (const CallRecord& call : calls) lines.push_back(Describe(call, device));
  return lines;
}

}  // namespace lumisk_test
