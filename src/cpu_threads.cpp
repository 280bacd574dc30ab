#include "cpu_threads.h"

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#endif

namespace ORBIQ::cpu {

namespace {

// About a tenth of a millisecond of spinning.
constexpr int kSpins = 4000;

void Pause() {
#if defined(__SSE2__) || defined(_M_X64)
  _mm_pause();
#endif
}

}  // namespace

void Barrier::Wait() {
  // A phase ends only once this thread has arrived: read before, it is this one.
  const unsigned phase = phase_.load(std::memory_order_acquire);
  if (waiting_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
    Complete(phase);
    return;
  }
  for (int spin = 0; spin < kSpins; ++spin) {
    if (phase_.load(std::memory_order_acquire) != phase) return;
    Pause();
  }
  std::unique_lock<std::mutex> lock(mutex_);
  released_.wait(lock, [&] { return phase_.load(std::memory_order_acquire) != phase; });
}

void Barrier::Arrive(int arrivals) {
  const unsigned phase = phase_.load(std::memory_order_acquire);
  if (waiting_.fetch_add(arrivals, std::memory_order_acq_rel) + arrivals >= count_) Complete(phase);
}

void Barrier::Complete(unsigned phase) {
  waiting_.store(0, std::memory_order_relaxed);
  {
    // Under the lock, so that no sleeper checks the phase and then misses the call.
    std::lock_guard<std::mutex> lock(mutex_);
    phase_.store(phase + 1, std::memory_order_release);
  }
  released_.notify_all();
}

ThreadTeam::ThreadTeam(int threads)
    : size_(threads), start_(threads), finish_(threads), meeting_(threads) {
  workers_.reserve(size_t(threads - 1));
  try {
    for (int index = 1; index < threads; ++index)
      workers_.emplace_back([this, index] { Work(index); });
  } catch (...) {
    // The threads that started wait at the start for the whole team: arrive
    // for the ones that never came, and let them see that the team stops.
    stopping_ = true;
    start_.Arrive(threads - static_cast<int>(workers_.size()));
    for (std::thread& worker : workers_) worker.join();
    throw;
  }
}

ThreadTeam::~ThreadTeam() {
  stopping_ = true;
  start_.Wait();
  for (std::thread& worker : workers_) worker.join();
}

void ThreadTeam::Run(const std::function<void(int)>& task) {
  task_ = &task;
  start_.Wait();
  task(0);
  finish_.Wait();
  task_ = nullptr;
}

void ThreadTeam::Work(int index) {
  for (;;) {
    start_.Wait();
    if (stopping_) return;
    (*task_)(index);
    finish_.Wait();
  }
}

int HardwareThreads() {
  const unsigned threads = std::thread::hardware_concurrency();
  return threads ? static_cast<int>(threads) : 1;
}

}  // namespace ORBIQ::cpu
