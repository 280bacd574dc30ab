// A LUMISK_OPTIONS as a caller built against a header of options.structSize
// bytes hands it over: a heap block of just that size, so that a read past
// what that caller's struct holds is AddressSanitizer's to report.
#pragma once

#include <cstddef>
#include <vector>

#include "lumisk.h"

namespace fuzz {

class CallerOptions {
 public:
  explicit CallerOptions(const ORBIQ::LUMISK_OPTIONS& options);

  const ORBIQ::LUMISK_OPTIONS& get() const;

 private:
  std::vector<unsigned char> bytes_;
};

}  // namespace fuzz
