/*
 * Asks the library for its version and its footprint names and records every answer that breaks
 * the rules. Both functions also return what they learned, so the caller can go on with it after a
 * failure.
 */
#include "library_answers.h"

#include <set>

namespace wine_check {

std::string CheckVersion(Failures& failures) {
  uint32_t major = 0, minor = 0, patch = 0;
  if (ORBIQ::Lumisk_GetVersion(&major, &minor, &patch) != ORBIQ::LUMISK_RETURN_CODE_SUCCESS) {
    failures.Add("Lumisk_GetVersion failed");
    return "";
  }
  const std::string version =
      std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
  // The macro is a string literal: the message below joins it to the text beside it.
  if (version != LUMISK_PACKAGE_VERSION)
    failures.Add("Lumisk_GetVersion gives " + version + ", the package " LUMISK_PACKAGE_VERSION);
  return version;
}

FootprintNames CheckFootprintNames(Failures& failures) {
  const FootprintNames answers = AskFootprintNames();
  if (answers.footprints.empty()) failures.Add("Lumisk_GetFootprintName names no footprint");
  if (answers.nameless) failures.Add("Lumisk_GetFootprintName gave SUCCESS and a null name");
  // The closing result is judged only if no null name turned up.
  if (!answers.nameless && answers.end != ORBIQ::LUMISK_RETURN_CODE_UNKNOWN_OPTION)
    failures.Add("Lumisk_GetFootprintName returned " + std::to_string(int{answers.end}) +
                 " after the last footprint, not UNKNOWN_OPTION");
  if (ORBIQ::Lumisk_GetFootprintName(ORBIQ::LUMISK_FOOTPRINT_TENT, nullptr) !=
      ORBIQ::LUMISK_RETURN_CODE_FAIL)
    failures.Add("Lumisk_GetFootprintName with a null name does not return FAIL");
  // A set drops repeats, so three names with one given twice leave two, and the sizes differ.
  const std::set<std::string> distinct(answers.names.begin(), answers.names.end());
  if (distinct.size() != answers.names.size() || distinct.count(""))
    failures.Add("Lumisk_GetFootprintName gives an empty name or one name twice");
  return answers;
}

}  // namespace wine_check
