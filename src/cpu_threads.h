// A team of threads that run one task together, each with its index, and
// meet inside it: the CPU engine's only concurrency. The caller's thread is
// the team's first, so a team of one starts no thread at all.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace ORBIQ::cpu {

// Threads that wait for each other: each Wait returns once `count` threads
// have called it since the last time it let them go. A thread spins a little
// before it sleeps: a frame meets a few times a millisecond, and waking a
// sleeping team costs it more than that.
class Barrier {
 public:
  explicit Barrier(int count) : count_(count) {}
  void Wait();
  // Counts `arrivals` that will never wait, and lets the others go if that completes them.
  void Arrive(int arrivals);

 private:
  void Complete(unsigned phase);

  std::mutex mutex_;
  std::condition_variable released_;
  const int count_;
  std::atomic<int> waiting_{0};
  std::atomic<unsigned> phase_{0};
};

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
  void Meet() { meeting_.Wait(); }

 private:
  void Work(int index);

  int size_;
  Barrier start_;
  Barrier finish_;
  Barrier meeting_;
  const std::function<void(int)>* task_ = nullptr;
  bool stopping_ = false;
  std::vector<std::thread> workers_;
};

// The hardware's threads, at least 1.
int HardwareThreads();

}  // namespace ORBIQ::cpu
