// What one step of the scenario did to the device, and its listing: a text
// file the Linux side writes and the Wine side reads, one record a line, its
// fields separated by tabs:
//   step      <Describe(step)>
//   result    <LUMISK_RETURN_CODE>
//   created   <debug name>[<range>]    each object the call created, in order,
//                                      a structured buffer's view with its
//                                      ViewRange (view_range.h)
//   cleared   <debug name of the view> each clear, in order
//   dispatch  <kernel> <x> <y> <z> <u0> ... <u7>
//   end
// Objects go by their debug names, the caller's output view as kOutputView,
// an empty slot as kNoView and an object without a name as kUnnamed.
#pragma once

#include <stdint.h>

#include <array>
#include <istream>
#include <ostream>
#include <span>
#include <string>
#include <vector>

namespace wine_check {

inline constexpr const char* kOutputView = "<output>";
inline constexpr const char* kNoView = "-";
inline constexpr const char* kUnnamed = "<no name>";

// The compute stage's UAV slots at feature level 11_0.
inline constexpr int kUavSlots = 8;

struct Dispatch {
  std::string kernel;  // the bound kernel's debug name
  std::array<uint32_t, 3> groups;
  std::array<std::string, kUavSlots> uavs;

  bool operator==(const Dispatch&) const = default;
};

struct StepRecord {
  std::string step;
  int result = -1;
  std::vector<std::string> created;
  std::vector<std::string> cleared;
  std::vector<Dispatch> dispatches;
};

std::string DescribeDispatch(const Dispatch& dispatch);

void WriteListing(std::ostream& out, std::span<const StepRecord> records);

// False, with the line and what is wrong with it, for a listing that is not
// in the format above.
bool ReadListing(std::istream& in, std::vector<StepRecord>& records, std::string& error);

// Empty when the two records agree, else what differs first.
std::string FirstDifference(const StepRecord& expected, const StepRecord& seen);

}  // namespace wine_check
