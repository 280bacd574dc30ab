#include "cpu_threads.h"

namespace ORBIQ::cpu {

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
