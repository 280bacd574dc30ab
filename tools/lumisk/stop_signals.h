// SIGINT, SIGTERM and SIGHUP ask the tool to stop. The handler only notes the
// signal; the tool looks between its steps and stops at the next one, so that
// no temporary file outlives the run and no output is half written under its
// name. The same signal a second time ends the process at once.
#pragma once

#include <stdexcept>

namespace lumisk_tool {

// Thrown by the first look after a stopping signal arrived.
class Stopped : public std::runtime_error {
 public:
  explicit Stopped(int signal);
  int signal() const { return signal_; }

 private:
  int signal_;
};

// Installs the handlers, for the life of the process.
void StopOnSignals();

// Throws Stopped once a stopping signal has arrived.
void ThrowIfStopped();

// Ends the process by signal's default action, as a shell expects of a
// program it interrupted.
[[noreturn]] void EndBySignal(int signal);

}  // namespace lumisk_tool
