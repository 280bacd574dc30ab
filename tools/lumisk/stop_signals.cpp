#include "stop_signals.h"

#include <signal.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

namespace lumisk_tool {
namespace {

constexpr int kStoppingSignals[] = {SIGINT, SIGTERM, SIGHUP};

std::atomic<int> arrived{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

void NoteSignal(int signal) {
  arrived.store(signal);
}

std::string SignalName(int signal) {
  switch (signal) {
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
    case SIGHUP: return "SIGHUP";
  }
  return "signal " + std::to_string(signal);
}

}  // namespace

Stopped::Stopped(int signal)
    : std::runtime_error("stopped by " + SignalName(signal) +
                         "; outputs not yet complete were not written"),
      signal_(signal) {}

void StopOnSignals() {
  struct sigaction action = {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  // Restarted calls keep the steps between the looks intact; a second signal
  // finds the default action back and ends the process.
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  for (int signal : kStoppingSignals)
    if (sigaction(signal, &action, nullptr) != 0)
      throw std::system_error(errno, std::generic_category(), "sigaction");
}

void ThrowIfStopped() {
  if (const int signal = arrived.load()) throw Stopped(signal);
}

void EndBySignal(int signal) {
  struct sigaction action = {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(signal, &action, nullptr);
  raise(signal);
  std::_Exit(128 + signal);  // only if the signal is blocked
}

}  // namespace lumisk_tool
