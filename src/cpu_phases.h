// Work a team of threads shares in phases: each phase a number of items,
// each done by whichever thread claims it first, and a phase begun only once
// the one before it is done. A thread claims its own items first, then any
// left over: a thread the system holds up delays only the item it has begun,
// not the rest of its share.
#pragma once

#include <atomic>
#include <memory>

namespace ORBIQ::cpu {

class SharedPhases {
 public:
  // Up to `phases` phases of up to `items` items each, none yet claimed.
  // Not while the team runs.
  void Reset(int phases, int items);

  // Returns once `items` items of the phase before `phase` are done.
  void WaitForThePhaseBefore(int phase, int items) const;

  // True for the first thread that claims the item in the phase, which does it.
  bool Claim(int phase, int item);
  // The phase's items in turn for the threads that have done their own: each
  // is handed out once, to be claimed if its own thread has not.
  int NextLeftOver(int phase) { return leftOver_[phase].fetch_add(1, std::memory_order_relaxed); }
  // Counts an item of the phase done: what it wrote is seen by every thread
  // that then finds the phase done.
  void Done(int phase) { done_[phase].fetch_add(1, std::memory_order_acq_rel); }

 private:
  int phases_ = 0;
  int items_ = 0;
  // For each item, one more than the last phase it was claimed in.
  std::unique_ptr<std::atomic<int>[]> claims_;
  std::unique_ptr<std::atomic<int>[]> done_;      // items done in each phase
  std::unique_ptr<std::atomic<int>[]> leftOver_;  // items handed out in each phase
};

}  // namespace ORBIQ::cpu
