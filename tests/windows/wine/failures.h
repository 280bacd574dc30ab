// The check's failures: each is printed as it is found, and the program's
// exit status says whether there was any.
#pragma once

#include <string>

namespace wine_check {

class Failures {
 public:
  // Prints "FAIL: <what>" on standard error; past the first kPrinted, only counts.
  void Add(const std::string& what);
  int count() const { return count_; }

 private:
  static constexpr int kPrinted = 40;
  int count_ = 0;
};

}  // namespace wine_check
