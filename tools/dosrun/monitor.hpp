// What the debugger and the profiler see of a running program: a call
// before each instruction of its code segment, its registers and memory.
#pragma once
#include <cstdint>
#include <string>

namespace dosrun {

struct Regs;

// The machine's side, for a monitor.
class Target {
 public:
  virtual ~Target() = default;
  virtual Regs registers() = 0;
  virtual std::uint16_t stackPointer() = 0;  // SP alone, read at every instruction
  virtual const std::uint8_t* memory() const = 0;  // 1 MiB and the HMA, linear
  // Stores bytes at a linear address below the memory's end, as the
  // program would.
  virtual void store(std::uint32_t linear, const void* bytes, std::uint32_t n) = 0;
  // Ends the run at once (a debugger's terminate or disconnect).
  virtual void end(const std::string& why) = 0;
  virtual std::uint64_t executed() const = 0;  // instructions so far
};

class Monitor {
 public:
  virtual ~Monitor() = default;
  // Once the program is loaded: cs is its code segment.
  virtual void started(Target& target, std::uint16_t cs) = 0;
  // Before the instruction at cs:ip runs.
  virtual void instruction(Target& target, std::uint16_t ip) = 0;
  // After the run, with the process exit status.
  virtual void finished(Target& target, int status) = 0;
};

}  // namespace dosrun
