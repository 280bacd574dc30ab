// The CPU engine's team of threads: a meeting lets no thread go before every
// thread has arrived, whether the others spin or have gone to sleep, round
// after round.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "cpu_threads.h"

namespace {

using ORBIQ::cpu::ThreadTeam;

// Each round, every thread writes its mark, meets the others and then reads
// every mark of the round: a thread let go early reads one still missing.
// A late thread sleeps first, long past the time a waiting thread spins.
void RunRounds(int threads, int rounds, std::chrono::microseconds late) {
  ThreadTeam team(threads);
  std::vector<std::atomic<int>> marks(static_cast<size_t>(threads));
  std::atomic<int> missing{0};
  team.Run([&](int k) {
    for (int round = 1; round <= rounds; ++round) {
      if (k == round % threads) std::this_thread::sleep_for(late);
      marks[size_t(k)].store(round, std::memory_order_relaxed);
      team.Meet();
      for (const std::atomic<int>& mark : marks)
        if (mark.load(std::memory_order_relaxed) < round) missing.fetch_add(1);
      // Nobody writes the next round's mark before everyone has read this one's.
      team.Meet();
    }
  });
  EXPECT_EQ(missing.load(), 0) << threads << " threads";
}

TEST(ThreadTeam, AMeetingWaitsForEveryThread) {
  for (int threads : {1, 2, 7, 16}) RunRounds(threads, 2000, std::chrono::microseconds(0));
}

TEST(ThreadTeam, AMeetingWaitsForAThreadThatComesLate) {
  for (int threads : {2, 7}) RunRounds(threads, 20, std::chrono::milliseconds(3));
}

TEST(ThreadTeam, RunsEveryIndexOnceAndReturnsWhenAllHave) {
  ThreadTeam team(5);
  for (int run = 0; run < 100; ++run) {
    std::vector<std::atomic<int>> calls(5);
    team.Run([&](int k) { calls[size_t(k)].fetch_add(1); });
    for (const std::atomic<int>& count : calls) ASSERT_EQ(count.load(), 1) << "run " << run;
  }
}

}  // namespace
