/*
 * Prints the first forty failures, one notice at the forty-first, and counts them all.
 */
#include "failures.h"

#include <stdio.h>

namespace wine_check {

void Failures::Add(const std::string& what) {
  if (count_ < kPrinted) fprintf(stderr, "FAIL: %s\n", what.c_str());
  if (count_ == kPrinted) fprintf(stderr, "FAIL: ... more failures, not printed\n");
  ++count_;
}

}  // namespace wine_check
