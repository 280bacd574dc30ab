/*
 * Turns step records into tab-separated lines and back, and names the first point where two
 * records part. WriteListing puts out each record's lines in a fixed order; ReadListing walks them
 * with a single flag, set by a step line and cleared by an end line, and fills the newest record
 * of the vector as it goes. FirstDifference compares an expected record with a seen one and gives
 * a sentence for a person to read.
 */
#include "step_listing.h"

#include <charconv>
#include <sstream>

namespace wine_check {
namespace {

// An empty line gives no fields at all, so a caller must check before it looks at the first. A tab
// that ends the line adds no empty field: "created\t" gives one field, which ReadListing then
// refuses.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, '\t')) fields.push_back(field);
  return fields;
}

bool ReadNumber(const std::string& text, uint32_t& value) {
  const char* end = text.data() + text.size();
  const auto [stop, problem] = std::from_chars(text.data(), end, value);
  // from_chars stops at the first character that is no digit, so "12x" leaves stop short of end
  // and fails; an empty text, a sign or a number beyond 32 bits fails too.
  return problem == std::errc() && stop == end;
}

bool ReadDispatch(const std::vector<std::string>& fields, Dispatch& dispatch) {
  // The word "dispatch", the kernel and three counts make five fields, then one for each slot: 13
  // in all, empty slots included.
  if (fields.size() != 5 + kUavSlots) return false;
  dispatch.kernel = fields[1];
  for (int axis = 0; axis < 3; ++axis)
    if (!ReadNumber(fields[2 + axis], dispatch.groups[axis])) return false;
  for (int slot = 0; slot < kUavSlots; ++slot) dispatch.uavs[slot] = fields[5 + slot];
  return true;
}

template <typename T, typename Describe>
std::string FirstDifferenceIn(const char* what, const std::vector<T>& expected,
                              const std::vector<T>& seen, Describe describe) {
  for (size_t i = 0; i < expected.size() && i < seen.size(); ++i)
    if (!(expected[i] == seen[i]))
      return std::string(what) + " " + std::to_string(i + 1) + " is " + describe(seen[i]) +
             ", expected " + describe(expected[i]);
  // Reached when the lists agree as far as the shorter one goes. Expected A, B against seen A, C,
  // D is reported above as item 2, not as a count.
  if (expected.size() != seen.size())
    return std::to_string(seen.size()) + " " + what + "s, expected " +
           std::to_string(expected.size());
  return "";
}

}  // namespace

std::string DescribeDispatch(const Dispatch& dispatch) {
  std::string text = dispatch.kernel + " (" + std::to_string(dispatch.groups[0]) + ", " +
                     std::to_string(dispatch.groups[1]) + ", " +
                     std::to_string(dispatch.groups[2]) + ") on";
  // All slots are shown, bound or not, so that a view's place in the text tells its slot.
  for (const std::string& view : dispatch.uavs) text += " [" + view + "]";
  return text;
}

// Names go out as they are, with no escaping, so they must hold no tab or line break.
void WriteListing(std::ostream& out, std::span<const StepRecord> records) {
  for (const StepRecord& record : records) {
    out << "step\t" << record.step << "\nresult\t" << record.result << "\n";
    for (const std::string& name : record.created) out << "created\t" << name << "\n";
    for (const std::string& name : record.cleared) out << "cleared\t" << name << "\n";
    for (const Dispatch& dispatch : record.dispatches) {
      out << "dispatch\t" << dispatch.kernel;
      for (uint32_t count : dispatch.groups) out << "\t" << count;
      for (const std::string& view : dispatch.uavs) out << "\t" << view;
      out << "\n";
    }
    out << "end\n";
  }
}

bool ReadListing(std::istream& in, std::vector<StepRecord>& records, std::string& error) {
  records.clear();
  std::string line;
  bool inStep = false;
  for (int number = 1; std::getline(in, line); ++number) {
    const std::vector<std::string> fields = SplitFields(line);
    const std::string kind = fields.empty() ? "" : fields[0];
    // A record of two fields, inside a step or, for "step", between steps.
    const bool pair = fields.size() == 2 && (kind == "step") != inStep;
    // A pair of an unknown kind starts out as understood too; the last branch below takes that
    // back.
    bool understood = pair;
    if (kind == "step" && pair) {
      // Until the end line, records.back() is this step's record. The result stays -1 when no
      // result line follows.
      records.push_back({fields[1], -1, {}, {}, {}});
      inStep = true;
    } else if (kind == "result" && pair) {
      uint32_t result = 0;
      understood = ReadNumber(fields[1], result);
      records.back().result = static_cast<int>(result);
    } else if (kind == "created" && pair) {
      records.back().created.push_back(fields[1]);
    } else if (kind == "cleared" && pair) {
      records.back().cleared.push_back(fields[1]);
    } else if (kind == "dispatch" && inStep) {
      Dispatch dispatch;
      understood = ReadDispatch(fields, dispatch);
      records.back().dispatches.push_back(dispatch);
    } else if (kind == "end" && inStep && fields.size() == 1) {
      inStep = false;
      understood = true;
    } else {
      understood = false;
    }
    if (!understood) {
      error = "line " + std::to_string(number) + " is not understood: \"" + line + "\"";
      return false;
    }
  }
  // Input that stops inside a step is refused, while empty input is a valid listing of no steps.
  // After a failure, records still holds what was read so far, so go by the return value.
  if (inStep) error = "the last step has no end";
  return !inStep;
}

std::string FirstDifference(const StepRecord& expected, const StepRecord& seen) {
  if (expected.step != seen.step) return "the step is " + seen.step + ", expected " + expected.step;
  if (expected.result != seen.result)
    return "it returned " + std::to_string(seen.result) + ", expected " +
           std::to_string(expected.result);
  const auto quoted = [](const std::string& name) { return "\"" + name + "\""; };
  std::string difference =
      FirstDifferenceIn("created object", expected.created, seen.created, quoted);
  // Each later list is looked at only when the ones before it agree.
  if (difference.empty())
    difference = FirstDifferenceIn("clear", expected.cleared, seen.cleared, quoted);
  if (difference.empty())
    difference =
        FirstDifferenceIn("dispatch", expected.dispatches, seen.dispatches, DescribeDispatch);
  return difference;
}

}  // namespace wine_check
