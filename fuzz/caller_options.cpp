#include "caller_options.h"

#include <algorithm>
#include <cstring>

namespace fuzz {
namespace {

// A structSize far past this header's stands for a newer header's struct,
// whose fields beyond ours no library of this version may read: a block this
// large is enough to tell.
constexpr size_t kLargestBlock = 64;
// What the fields of a newer header hold: nothing this version could take
// for one of its values.
constexpr unsigned char kNewerFields = 0xA5;

}  // namespace

CallerOptions::CallerOptions(const ORBIQ::LUMISK_OPTIONS& options) {
  // Even a structSize below the first version's comes in a block that holds it.
  const size_t size =
      std::clamp<size_t>(options.structSize, sizeof options.structSize, kLargestBlock);
  bytes_.assign(size, kNewerFields);
  std::memcpy(bytes_.data(), &options, std::min(size, sizeof options));
}

const ORBIQ::LUMISK_OPTIONS& CallerOptions::get() const {
  return *reinterpret_cast<const ORBIQ::LUMISK_OPTIONS*>(bytes_.data());
}

}  // namespace fuzz
