#include "cpu_phases.h"

#include <thread>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace ORBIQ::cpu {
namespace {

// A phase lasts a fraction of a millisecond: a thread spins this long before
// it lets another run on its core, which may be one it waits for.
constexpr int kSpins = 2000;

void Pause() {
#if defined(__SSE2__) || defined(_M_X64)
  _mm_pause();
#endif
}

}  // namespace

void SharedPhases::Reset(int phases, int items) {
  if (phases > phases_) {
    done_ = std::make_unique<std::atomic<int>[]>(size_t(phases));
    leftOver_ = std::make_unique<std::atomic<int>[]>(size_t(phases));
    phases_ = phases;
  }
  if (items > items_) {
    claims_ = std::make_unique<std::atomic<int>[]>(size_t(items));
    items_ = items;
  }
  for (int p = 0; p < phases_; ++p) {
    done_[p].store(0, std::memory_order_relaxed);
    leftOver_[p].store(0, std::memory_order_relaxed);
  }
  for (int i = 0; i < items_; ++i) claims_[i].store(0, std::memory_order_relaxed);
}

void SharedPhases::WaitForThePhaseBefore(int phase, int items) const {
  if (phase == 0) return;
  for (int spin = 0; done_[phase - 1].load(std::memory_order_acquire) < items; ++spin) {
    if (spin < kSpins)
      Pause();
    else
      std::this_thread::yield();
  }
}

bool SharedPhases::Claim(int phase, int item) {
  int seen = claims_[item].load(std::memory_order_relaxed);
  // Claimed in this phase already, or by a later one that a late thread meets.
  if (seen > phase) return false;
  return claims_[item].compare_exchange_strong(seen, phase + 1, std::memory_order_relaxed);
}

}  // namespace ORBIQ::cpu
