// The program's time: the BIOS wait (INT 15h), the timer chip's and the
// speaker's ports, and the log of the speaker's tones.
#include <cstdio>

#include "machine.hpp"

namespace dosrun {

void Machine::systemServices(Regs& r) {
  if (r.ah() == 0x86) {
    // Wait CX:DX microseconds: the time passes at once.
    std::uint64_t us = std::uint64_t(r.cx()) << 16 | r.dx();
    clock_.wait((us * kTimerHz + 500'000) / 1'000'000);
    syncTicks();
    r.ah(0);
    r.carry(false);
    return;
  }
  char b[8];
  std::snprintf(b, sizeof b, "%02X", r.ah());
  fault(Outcome::Unsupported, std::string("unsupported system function 15h AH=") + b + "h " + where(r));
}

bool Machine::timerPort(bool out, std::uint32_t port, std::uint32_t& value) {
  if (!out) {
    std::uint8_t v = 0;
    if (!timer_.read(port, now(), v)) return false;
    value = v;
    return true;
  }
  if (!timer_.write(port, std::uint8_t(value), now())) return false;
  unsigned tone = timer_.tone();
  if (tone != tone_) {
    tone_ = tone;
    // A wait counts as the instructions that would have run in its time,
    // so that two lines apart tell how long the tone lasted.
    if (soundLog_ && !soundLogFull_) {
      std::string line = std::to_string(executed_ + clock_.waited()) + ' ' + (tone ? std::to_string(tone) : "off") + '\n';
      if (soundLog_->size() + line.size() + sizeof "truncated\n" > kSoundLogCap) {
        soundLogFull_ = true;
        line = "truncated\n";
      }
      soundLog_->write(line);
    }
  }
  return true;
}

bool Machine::openSoundLog() {
  if (opt_.soundLog.empty()) return true;
  std::string why = OutputFile::refuse(opt_.soundLog, opt_.program);
  if (why.empty()) {
    soundLog_.emplace();
    if (!soundLog_->open(opt_.soundLog)) why = soundLog_->why();
  }
  if (why.empty()) return true;
  soundLog_.reset();
  fault(Outcome::RunnerError, "cannot write the sound log " + opt_.soundLog + ": " + why);
  return false;
}

void Machine::closeSoundLog() {
  if (!soundLog_) return;
  std::string line;
  bool lost = !soundLog_->commit();
  if (lost)
    line = "dosrun: cannot write the sound log " + opt_.soundLog + ": " + soundLog_->why() + "\n";
  else if (soundLogFull_)  // the log is there, only shorter: the run's status stays
    line = "dosrun: the sound log " + opt_.soundLog + " was cut at " + std::to_string(kSoundLogCap >> 20) + " MiB\n";
  soundLog_.reset();
  err_.write(line.data(), line.size());
  if (lost) result_.outcome = Outcome::RunnerError;
}

}  // namespace dosrun
