// A team of threads that run one task together, each with its index, and
// meet at barriers inside it: the CPU engine's only concurrency. The caller's
// thread is the team's first, so a team of one starts no thread at all.
#pragma once

#include <barrier>
#include <functional>
#include <thread>
#include <vector>

namespace ORBIQ::cpu {

class ThreadTeam {
 public:
  // Throws std::system_error when the system refuses a thread.
  explicit ThreadTeam(int threads);
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;
  ~ThreadTeam();

  int size() const { return size_; }

  // Runs task(0), ..., task(size - 1) at once, each on its own thread, and
  // returns when all have returned. The task must not throw.
  void Run(const std::function<void(int)>& task);

  // Called by every thread of a running task: returns once all have called it.
  void Meet() { meeting_.arrive_and_wait(); }

 private:
  void Work(int index);

  int size_;
  std::barrier<> start_;
  std::barrier<> finish_;
  std::barrier<> meeting_;
  const std::function<void(int)>* task_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The hardware's threads, at least 1.
int HardwareThreads();

}  // namespace ORBIQ::cpu
