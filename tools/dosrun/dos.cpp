// INT 21h: the DOS functions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "machine.hpp"

namespace dosrun {
namespace {

// Formats the low byte alone as two upper-case digits, so a wider value is cut and cannot overrun
// the buffer: 0x4B gives "4B".
std::string hex2(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02X", v & 0xFF);
  return b;
}

// Clears carry and leaves AX alone, so a handler may set its result in AX before calling this.
void ok(Regs& r) { r.carry(false); }
// The error return that DOS callers test for: carry set and the code in AX, overwriting whatever a
// handler had put there. It returns void so that a void handler can leave with "return fail(...)".
void fail(Regs& r, int code) {
  r.ax(std::uint16_t(code));
  r.carry(true);
}

// DOS's packed time (high word the date) of a host modification time, in
// UTC so that a run does not depend on the host's zone.
std::uint32_t dosStamp(std::time_t t) {
  std::tm tm{};
  // tm_year counts from 1900 and the packed year from 1980 in seven bits, so earlier dates, and
  // later ones than 2107 (207 - 80 = 127), are clamped instead of spilling into other fields.
  if (!::gmtime_r(&t, &tm) || tm.tm_year < 80) return 0x00210000;  // 1 January 1980
  if (tm.tm_year > 207) return 0xFF9FBF7D;                        // 31 December 2107, 23:59:58
  // Year in bits 9 to 15, month in 5 to 8, day in 0 to 4. 15 March 2024 is 44 << 9 | 3 << 5 | 15 =
  // 0x586F.
  std::uint32_t date = std::uint32_t(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
  // Seconds are stored halved to fit five bits, so odd ones round down: 13:45:30 packs as 13 << 11
  // | 45 << 5 | 15 = 0x6DAF.
  std::uint32_t time = std::uint32_t((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  return date << 16 | time;
}

// The label that a search for the volume finds in the root.
constexpr const char* kVolumeLabel = "DOSRUN";

// Gives 0 when the descriptor cannot be examined, so callers that subtract two sizes need no error
// path.
std::int64_t fileSize(int fd) {
  struct stat st{};
  return ::fstat(fd, &st) == 0 ? std::int64_t(st.st_size) : 0;
}

}  // namespace

// Both standard streams are the console, which a person sees on the screen.
void Machine::stdoutWrite(const std::uint8_t* p, std::size_t n) {
  out_.write(p, n);
  vga_.console(p, n);
}

void Machine::stderrWrite(const std::uint8_t* p, std::size_t n) {
  out_.flush();  // keep the order of the two streams on a shared terminal
  err_.write(p, n);
  err_.flush();
  vga_.console(p, n);
}

// Flushes pending output before a read that may block, so that a person sees the prompt first. The
// result is negative at the end of input, and callers must test for that before narrowing it to a
// byte.
int Machine::readConsole() {
  if (in_.interactive()) out_.flush();
  return in_.get();
}

// Dispatches on AH. A handled call returns from inside the switch; a break leads to the fault at
// the bottom, which is how an unsupported subfunction such as a nonzero AL for 4Bh ends up there
// too.
void Machine::dos(Regs& r) {
  switch (r.ah()) {
    case 0x00: terminate(0); return;
    case 0x01: {
      // The echo comes from the console device, so redirected input is not
      // echoed (DOSBox agrees); ^Z stands for the end of redirected input.
      int c = readConsole();
      std::uint8_t ch = c < 0 ? 0x1A : std::uint8_t(c);
      if (in_.interactive()) stdoutWrite(&ch, 1);
      r.al(ch);
      return;
    }
    case 0x02: {
      std::uint8_t c = r.dl();
      stdoutWrite(&c, 1);
      r.al(c);
      return;
    }
    case 0x06:
      // DL = FFh asks for input without waiting: the zero flag tells the program whether AL holds
      // a character. Peeking first means get() is called just when something is there. Any other
      // DL is a character to print.
      if (r.dl() == 0xFF) {
        if (in_.interactive()) out_.flush();
        int c = in_.peek();
        r.zero(c < 0);
        r.al(c < 0 ? 0 : std::uint8_t(in_.get()));
      } else {
        std::uint8_t c = r.dl();
        stdoutWrite(&c, 1);
        r.al(c);
      }
      return;
    case 0x07:
    case 0x08: {
      int c = readConsole();
      r.al(c < 0 ? 0x1A : std::uint8_t(c));
      return;
    }
    case 0x09: {
      std::string s;
      // The offset wraps at 64 KB within DS, and the count stops after one full turn, so a string
      // with no '$' still ends.
      for (unsigned i = 0; i < 0x10000; ++i) {
        std::uint8_t c = rd8(lin(std::uint16_t(r.ds), std::uint16_t(r.dx() + i)));
        if (c == '$') break;
        s += char(c);
      }
      stdoutWrite(reinterpret_cast<const std::uint8_t*>(s.data()), s.size());
      r.al('$');
      return;
    }
    case 0x0A: {
      // Buffered line input: [0] room including the CR, [1] count, [2..] text.
      std::uint16_t ds = std::uint16_t(r.ds), b = r.dx();
      std::uint8_t room = rd8(ds, b);
      // With a room of zero not even the CR would fit, so the buffer is left untouched and no
      // input is consumed.
      if (room == 0) return;
      std::string line;
      for (;;) {
        int c = readConsole();
        if (c < 0 || c == '\r' || c == '\n') {
          // A CR LF pair counts as one line end; an LF left behind would appear as an empty line
          // to the next read.
          if (c == '\r' && in_.peek() == '\n') in_.get();
          break;
        }
        // Backspace removes the last character and wipes it from the screen by stepping back,
        // printing a blank and stepping back again. On an empty line it does nothing, so the
        // prompt survives.
        if (c == 8) {
          if (!line.empty()) {
            line.pop_back();
            stdoutWrite(reinterpret_cast<const std::uint8_t*>("\b \b"), 3);
          }
          continue;
        }
        // One place is kept for the CR: a room of 5 accepts four characters. Reading goes on until
        // the line ends, so the excess is consumed and not left for the next call.
        if (line.size() + 1 >= room) continue;  // DOS drops what does not fit
        line += char(c);
        std::uint8_t ch = std::uint8_t(c);
        stdoutWrite(&ch, 1);
      }
      std::uint8_t cr = '\r';
      stdoutWrite(&cr, 1);
      line += '\r';
      // The count leaves out the CR although the CR is stored. "abc" gives a count of 3 and four
      // bytes from offset 2. As room is a byte, the count is at most 254.
      wr8(ds, std::uint16_t(b + 1), std::uint8_t(line.size() - 1));
      for (std::size_t i = 0; i < line.size(); ++i) wr8(ds, std::uint16_t(b + 2 + i), std::uint8_t(line[i]));
      return;
    }
    case 0x0B:
      if (in_.interactive()) out_.flush();
      r.al(in_.peek() >= 0 ? 0xFF : 0x00);
      return;
    case 0x0C: {
      // Redirected input has no type-ahead to discard; only the call remains.
      std::uint8_t f = r.al();
      // Runs the named input function by calling dos() again with AH replaced, since the dispatch
      // looks at AH, and then puts 0Ch back so the caller finds AH unchanged.
      if (f == 0x01 || f == 0x06 || f == 0x07 || f == 0x08 || f == 0x0A) {
        r.ah(f);
        dos(r);
        r.ah(0x0C);
      } else {
        r.al(0);
      }
      return;
    }
    case 0x0E: r.al(3); return;  // drives A: to C:
    case 0x19: r.al(2); return;  // C:
    case 0x1A:
      // This address is where dosFind keeps its state and results. dosExec saves it and gives the
      // child its own at offset 80h of the PSP; endChild restores it.
      dtaSeg_ = std::uint16_t(r.ds);
      dtaOff_ = r.dx();
      return;
    case 0x25:
      // An interrupt vector is four bytes at four times its number, offset first and then segment:
      // for 21h, the words at 84h and 86h.
      wr16(r.al() * 4u, r.dx());
      wr16(r.al() * 4u + 2, std::uint16_t(r.ds));
      return;
    case 0x2A: {
      Calendar t = ProgramClock::calendar(now());
      r.cx(std::uint16_t(t.year));
      r.dh(std::uint8_t(t.month));
      r.dl(std::uint8_t(t.day));
      r.al(std::uint8_t(t.weekday));
      return;
    }
    case 0x2C: {
      Calendar t = ProgramClock::calendar(now());
      r.ch(std::uint8_t(t.hour));
      r.cl(std::uint8_t(t.minute));
      r.dh(std::uint8_t(t.second));
      r.dl(std::uint8_t(t.hundredths));
      return;
    }
    case 0x2F:
      r.es = dtaSeg_;
      r.bx(dtaOff_);
      return;
    case 0x30:
      // AL is the major version and AH the minor one, so the 5 belongs in the low byte.
      r.ax(0x0005);  // 5.0
      r.bx(0xFF00);  // OEM: Microsoft
      r.cx(0);
      return;
    case 0x33:
      switch (r.al()) {
        case 0x00: r.dl(breakFlag_ ? 1 : 0); return;
        case 0x01: breakFlag_ = r.dl() != 0; return;
        case 0x05: r.dl(3); return;  // booted from C:
        case 0x06: r.bx(0x0005); r.dx(0); return;
        default: r.al(0xFF); return;
      }
    case 0x35:
      r.bx(rd16(r.al() * 4u));
      r.es = rd16(r.al() * 4u + 2);
      return;
    case 0x39: case 0x3A: case 0x3B: case 0x3C: case 0x3D: case 0x3E: case 0x3F:
    case 0x40: case 0x41: case 0x42: case 0x43: case 0x44: case 0x47: case 0x56:
      dosFile(r);
      return;
    case 0x48: case 0x49: case 0x4A:
      dosMemory(r);
      return;
    case 0x36: diskFree(r); return;
    case 0x4E: case 0x4F: dosFind(r); return;
    case 0x4C: terminate(r.al()); return;
    case 0x4B:
      // Subfunction 0, load and execute, is the one carried out; the others end in the fault
      // below.
      if (r.al() != 0) break;
      // On success this leaves the child's entry registers in r, so nothing may change r
      // afterwards. The caller's own registers come back through endChild.
      dosExec(r);
      return;
    // endChild stores the exit code as a byte, so AH, which tells how the child ended, reads as 0
    // for a normal end.
    case 0x4D: r.ax(childCode_); return;
    case 0x51:
    case 0x62: r.bx(psp_); return;
    case 0x71: fail(r, 0x7100); return;  // no long file names, as DOS 6 answers
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported DOS function 21h AH=" + hex2(r.ah()) + "h (AX=" + hex2(r.ah()) +
                                  hex2(r.al()) + ") " + where(r));
}

// The chain functions return 0 or a DOS error code. When memory is short, BX also gets the largest
// size available, which programs use to ask again with a request that fits.
void Machine::dosMemory(Regs& r) {
  std::uint16_t seg = 0, largest = 0;
  int e = 0;
  switch (r.ah()) {
    case 0x48:
      e = mcbAlloc(r.bx(), psp_, seg, largest);
      if (!e) r.ax(seg);
      break;
    case 0x49: e = mcbFree(std::uint16_t(r.es)); break;
    case 0x4A: e = mcbResize(std::uint16_t(r.es), r.bx(), largest); break;
  }
  if (e == doserr::NoMemory) r.bx(largest);
  if (e) fail(r, e);
  else ok(r);
}

// Serves both find first (4Eh) and find next (4Fh). The first sets up a search and writes its slot
// and serial into the DTA; the second reads them back to find it again. Both then run the same
// loop, which resumes at the phase and entry where the last call stopped.
void Machine::dosFind(Regs& r) {
  auto dta = [&](unsigned at) { return std::uint16_t(dtaOff_ + at); };
  // Words go byte by byte so that each offset wraps within the segment by itself, even when a
  // field straddles its end.
  auto put16 = [&](unsigned at, std::uint16_t v) {
    wr8(dtaSeg_, dta(at), std::uint8_t(v));
    wr8(dtaSeg_, dta(at + 1), std::uint8_t(v >> 8));
  };
  auto get16 = [&](unsigned at) { return std::uint16_t(rd8(dtaSeg_, dta(at)) | rd8(dtaSeg_, dta(at + 1)) << 8); };
  std::uint16_t slot = 0;
  std::uint32_t serial = 0;
  Search* s = nullptr;
  if (r.ah() == 0x4E) {
    std::optional<std::string> pattern = asciiz(std::uint16_t(r.ds), r.dx());
    if (!pattern) return fail(r, doserr::PathNotFound);
    std::size_t cut = pattern->find_last_of("\\/");
    // Splits the directory from the name pattern after the last separator, or else after a drive
    // prefix. "C:\DOS\*.EXE" cuts at 7, "C:*.TXT" at 2 and "*.C" at 0.
    cut = cut != std::string::npos ? cut + 1 : pattern->size() >= 2 && (*pattern)[1] == ':' ? 2 : 0;
    std::vector<std::string> dir;
    // "." names the directory itself, after a drive or a separator alike.
    if (sandbox_->directory(pattern->substr(0, cut) + ".", dir)) return fail(r, doserr::PathNotFound);
    Template t;
    if (!makeTemplate(pattern->substr(cut), t)) return fail(r, doserr::FileNotFound);
    s = &searches_.start(slot, serial);
    s->dir = std::move(dir);
    s->tmpl = t;
    s->attr = r.cl();
    // The search state as DOS keeps it, with the runner's slot and serial
    // where DOS keeps its directory position.
    wr8(dtaSeg_, dta(0), 3);
    for (unsigned i = 0; i < 11; ++i) wr8(dtaSeg_, dta(1 + i), std::uint8_t(t[i]));
    wr8(dtaSeg_, dta(0x0C), s->attr);
    put16(0x0D, slot);
    put16(0x0F, std::uint16_t(serial));
    put16(0x11, std::uint16_t(serial >> 16));
    put16(0x13, 0);
  } else {
    slot = get16(0x0D);
    // The serial must match as well as the slot, and it is a 32-bit value held in two words. A DTA
    // that names no known search gets the ordinary end-of-search answer.
    serial = std::uint32_t(get16(0x0F)) | std::uint32_t(get16(0x11)) << 16;
    s = searches_.find(slot, serial);
    if (!s) return fail(r, doserr::NoMoreFiles);
  }
  // Hidden, system and directory entries only when asked for; the volume
  // label alone when only it is asked for.
  bool labelOnly = s->attr == 0x08;
  // The mask 16h is hidden, system and directory. A directory (10h) is refused when the search
  // attribute is 0, while read-only (01h) and archive (20h) never exclude an entry.
  auto wanted = [&](std::uint8_t attr) { return (attr & 0x16 & ~s->attr) == 0; };
  std::string name;
  std::uint8_t attr = 0;
  std::uint32_t size = 0, stamp = 0;
  bool found = false;
  // Phases 0 and 1 offer "." and "..", 2 the volume label, 3 the directory's entries, and 4 means
  // finished. A break leaves the switch, so a rejected candidate simply leads to the next turn.
  while (!found && s->phase < 4) {
    switch (s->phase) {
      case 0: case 1: {
        std::string dots = s->phase == 0 ? "." : "..";
        std::vector<std::string> at = s->dir;
        if (s->phase == 1 && !at.empty()) at.pop_back();
        struct stat st{};
        // Moves on before the tests, so that neither a rejected nor a found dot entry is offered
        // again. An empty dir is the root, which has no dot entries.
        ++s->phase;
        if (labelOnly || s->dir.empty() || !(s->attr & 0x10) || !matches(s->tmpl, dots) || !sandbox_->status(at, st))
          break;
        name = dots;
        attr = 0x10;
        stamp = dosStamp(st.st_mtime);
        found = true;
        break;
      }
      case 2:
        ++s->phase;
        if (!(s->attr & 0x08) || !s->dir.empty() || !matches(s->tmpl, kVolumeLabel)) break;
        name = kVolumeLabel;
        attr = 0x08;
        {
          // The label has no host file behind it, so it is stamped with the program's own clock.
          Calendar c = ProgramClock::calendar(now());
          stamp = std::uint32_t((c.year - 1980) << 9 | c.month << 5 | c.day) << 16 |
                  std::uint32_t(c.hour << 11 | c.minute << 5 | c.second / 2);
        }
        found = true;
        break;
      case 3: {
        std::string host;
        if (labelOnly || !sandbox_->nextEntry(s->dir, s->last, name, host)) {
          s->phase = 4;
          break;
        }
        // Records the position before filtering; otherwise a rejected entry would be fetched again
        // and again and the loop would not end.
        s->last = name;
        if (!matches(s->tmpl, name)) break;
        // The host's name for the entry is used to examine it, while the name matched and reported
        // to the program is the DOS one.
        std::vector<std::string> at = s->dir;
        at.push_back(host);
        struct stat st{};
        // What cannot be reached beneath the root, and what is neither a
        // file nor a directory, is not listed.
        if (!sandbox_->status(at, st) || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) break;
        // A file carries the archive bit, plus read-only when no one has write permission on the
        // host: mode 0444 gives 21h and 0644 gives 20h.
        attr = S_ISDIR(st.st_mode) ? 0x10 : std::uint8_t(0x20 | ((st.st_mode & 0222) == 0 ? 1 : 0));
        if (!wanted(attr)) break;
        // The size field has 32 bits, so a larger file shows as 4 GB less one byte instead of a
        // wrapped, small size.
        size = S_ISDIR(st.st_mode) ? 0 : std::uint32_t(std::min<std::int64_t>(st.st_size, 0xFFFFFFFFll));
        stamp = dosStamp(st.st_mtime);
        found = true;
        break;
      }
    }
  }
  if (!found) {
    searches_.end(slot);
    return fail(r, doserr::NoMoreFiles);
  }
  // The results start at 15h, past the search state written by 4Eh, which must stay intact for the
  // next 4Fh.
  wr8(dtaSeg_, dta(0x15), attr);
  put16(0x16, std::uint16_t(stamp));
  put16(0x18, std::uint16_t(stamp >> 16));
  put16(0x1A, std::uint16_t(size));
  put16(0x1C, std::uint16_t(size >> 16));
  // Thirteen bytes hold an 8.3 name and its closing zero. The rest is cleared so that no tail of a
  // longer, earlier name remains.
  for (unsigned i = 0; i < 13; ++i) wr8(dtaSeg_, dta(0x1E + i), i < name.size() ? std::uint8_t(name[i]) : 0);
  r.ax(0);
  ok(r);
}

void Machine::diskFree(Regs& r) {
  // Drive 0 is the current one and 3 is C:. For others AX = FFFFh is the error sign; this call
  // does not report through carry.
  if (r.dl() != 0 && r.dl() != 3) {
    r.ax(0xFFFF);
    return;
  }
  // 4 KiB clusters, or larger ones when the room would need more than
  // 65,535 of them; without a limit, a drive of 2 GB.
  std::uint64_t total = sandbox_->maxDisk() ? sandbox_->maxDisk() : 0x7FFF8000ull;
  // Doubles the cluster until the count fits 16 bits or it reaches 32 KiB. The default total goes
  // from 8 sectors to 64, where it makes exactly 65,535 clusters; a limit of 100 MiB stays at 8
  // with 25,600.
  std::uint64_t sectors = 8;
  while (sectors < 64 && total / (sectors * 512) > 0xFFFF) sectors *= 2;
  std::uint64_t cluster = sectors * 512;
  std::uint64_t clusters = std::min<std::uint64_t>(total / cluster, 0xFFFF);
  // The net growth can be negative once a program has deleted files; taking it as zero keeps the
  // free room from exceeding the total.
  std::int64_t used = std::max<std::int64_t>(sandbox_->added(), 0);
  std::uint64_t room = std::uint64_t(used) >= total ? 0 : total - std::uint64_t(used);
  r.ax(std::uint16_t(sectors));
  r.bx(std::uint16_t(std::min<std::uint64_t>(room / cluster, clusters)));
  r.cx(512);
  r.dx(std::uint16_t(clusters));
}

// Handle and path calls. A path is read from guest memory and resolved by the sandbox before any
// host call; a handle goes through handleOpen, so one that a child has closed counts as closed for
// it. Helpers that return int give 0 for success or a DOS error code.
void Machine::dosFile(Regs& r) {
  auto path = [&](std::uint16_t seg, std::uint16_t off, HostTarget& t) -> int {
    std::optional<std::string> s = asciiz(seg, off);
    if (!s) return doserr::PathNotFound;
    return sandbox_->resolve(*s, t);
  };
  // Mirrors the handle state into the table at 18h of the current PSP, where a program can see it;
  // FFh marks a closed entry. The lookups here use files_, so both must change together.
  auto setJft = [&](int h, bool open) { wr8(lin(psp_, std::uint16_t(0x18 + h)), open ? std::uint8_t(h) : 0xFF); };
  // Takes the lowest free number, as DOS programs expect. An inherited handle that a child has
  // closed still occupies its slot in files_, so its number is not given out while the parent
  // needs it.
  auto newHandle = [&](const OpenFile& f) -> int {
    for (int h = 0; h < kHandles; ++h)
      if (!files_[h]) {
        files_[h] = f;
        setJft(h, true);
        return h;
      }
    return -1;
  };
  auto openTarget = [&](const HostTarget& t, int flags, bool rd, bool wr, bool create) {
    OpenFile f;
    f.canRead = rd;
    f.canWrite = wr;
    if (t.device != Device::None) {
      f.kind = t.device == Device::Con ? OpenFile::Con : OpenFile::Nul;
    } else {
      f.kind = OpenFile::File;
      // Bit 0 of CX, read-only, counts just for create; when opening, CX holds whatever the caller
      // left there.
      if (int e = sandbox_->open(t, flags, create && (r.cx() & 1), f.fd)) return fail(r, e);
    }
    // The host file is already open at this point, so with no free handle its descriptor must be
    // closed or it would leak. Devices have none to close.
    int h = newHandle(f);
    if (h < 0) {
      if (f.fd >= 0) ::close(f.fd);
      return fail(r, doserr::TooManyOpen);
    }
    r.ax(std::uint16_t(h));
    ok(r);
  };
  auto handle = [&](std::uint16_t h) -> OpenFile* { return handleOpen(h) ? &*files_[h] : nullptr; };

  HostTarget t;
  switch (r.ah()) {
    case 0x39: case 0x3A: {
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      if (t.device != Device::None) return fail(r, doserr::AccessDenied);
      if (int e = r.ah() == 0x39 ? sandbox_->makeDir(t) : sandbox_->removeDir(t)) return fail(r, e);
      return ok(r);
    }
    case 0x3B: {
      std::optional<std::string> s = asciiz(std::uint16_t(r.ds), r.dx());
      if (!s) return fail(r, doserr::PathNotFound);
      if (int e = sandbox_->chdir(*s)) return fail(r, e);
      return ok(r);
    }
    case 0x3C:
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      return openTarget(t, O_RDWR | O_CREAT | O_TRUNC, true, true, true);
    case 0x3D: {
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      // The low three bits are the access mode; the sharing bits above them are ignored. AL = 42h
      // gives mode 2, read and write.
      int mode = r.al() & 7;
      if (mode > 2) return fail(r, doserr::InvalidAccess);
      static const int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
      return openTarget(t, flags[mode], mode != 1, mode != 0, false);
    }
    case 0x3E: {
      OpenFile* f = handle(r.bx());
      if (!f) return fail(r, doserr::InvalidHandle);
      // The hidden mark lives in the Parent record, which endChild pops, so the parent finds its
      // handle open again. The table entry cleared is that of the child's PSP.
      if (!parents_.empty() && parents_.back().inherited[r.bx()]) {
        // The child's copy of its parent's handle: the parent keeps it.
        parents_.back().hidden[r.bx()] = true;
        setJft(r.bx(), false);
        return ok(r);
      }
      // Descriptors of the other kinds are not closed here; for the standard streams just the
      // program's handle goes away.
      if (f->kind == OpenFile::File) ::close(f->fd);
      files_[r.bx()].reset();
      setJft(r.bx(), false);
      return ok(r);
    }
    case 0x3F: case 0x40: {
      OpenFile* f = handle(r.bx());
      if (!f) return fail(r, doserr::InvalidHandle);
      bool reading = r.ah() == 0x3F;
      if (reading ? !f->canRead : !f->canWrite) return fail(r, doserr::AccessDenied);
      std::uint32_t n = r.cx();
      std::size_t done = 0;
      std::int64_t sizeBefore = 0;
      if (f->kind == OpenFile::File && !reading) {
        // The size before the write is needed afterwards to charge the disk limit by real growth.
        sizeBefore = fileSize(f->fd);
        if (n == 0) {  // a write of nothing cuts the file here, or makes it that long
          // The pointer may lie past the end: at 100 in a 40-byte file this grows it to 100 and
          // needs room for 60 more bytes. At 10 it cuts the file and the growth is -30.
          off_t at = ::lseek(f->fd, 0, SEEK_CUR);
          if (at < 0) return fail(r, doserr::AccessDenied);
          // Growing counts as a write of the gap; on a full disk the file
          // stays as it is, as a write stores nothing more there.
          if (!sandbox_->fits(std::int64_t(at) - sizeBefore)) {
            r.ax(0);
            return ok(r);
          }
          if (::ftruncate(f->fd, at) != 0) return fail(r, doserr::AccessDenied);
          f->written = true;
        }
        n = sandbox_->writable(f->fd, n);  // a full disk takes what fits, as DOS's does
      }
      // The guest buffer comes as one or more host ranges, handled in order. The total is at most
      // CX, or less if the disk is nearly full, so it fits AX.
      for (Piece piece : pieces(std::uint16_t(r.ds), r.dx(), n, reading)) {
        std::size_t got = 0;
        std::uint8_t* p = piece.p;
        std::uint32_t want = piece.n;
        switch (f->kind) {
          case OpenFile::Stdin: case OpenFile::Stdout: case OpenFile::Stderr: case OpenFile::Con:
            // The standard handles are all the console device, as in DOS:
            // reading any of them reads the keyboard (standard input).
            if (reading) {
              if (in_.interactive()) out_.flush();
              got = in_.read(p, want);
            } else {
              if (f->kind == OpenFile::Stderr) stderrWrite(p, want);
              else stdoutWrite(p, want);
              got = want;
            }
            break;
          case OpenFile::Nul:
            // Reading the null device gives an immediate end of file; writing reports everything
            // as taken.
            got = reading ? 0 : want;
            break;
          case OpenFile::File:
            // The host may transfer less than asked, so this repeats until the piece is done. An
            // interrupted call is retried, and a count of 0 on reading is the end of the file.
            while (got < want) {
              ssize_t k = reading ? ::read(f->fd, p + got, want - got) : ::write(f->fd, p + got, want - got);
              if (k < 0 && errno == EINTR) continue;
              if (k < 0) return fail(r, doserr::AccessDenied);
              if (k == 0) break;
              got += std::size_t(k);
            }
            if (!reading && want) f->written = true;
            break;
        }
        done += got;
        // A short piece ends the whole transfer; going on to the next would leave a gap in the
        // buffer or the file. The program sees AX below CX with carry clear.
        if (got < want) break;
      }
      // Overwriting costs nothing: 10 bytes written at offset 95 of a 100-byte file add 5.
      if (f->kind == OpenFile::File && !reading) sandbox_->grew(fileSize(f->fd) - sizeBefore);
      r.ax(std::uint16_t(done));
      return ok(r);
    }
    case 0x41: {
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      if (t.device != Device::None) return fail(r, doserr::AccessDenied);
      if (int e = sandbox_->remove(t)) return fail(r, e);
      return ok(r);
    }
    case 0x42: {
      OpenFile* f = handle(r.bx());
      if (!f) return fail(r, doserr::InvalidHandle);
      if (r.al() > 2) return fail(r, 1);
      // CX:DX is signed for moves from the current position or the end: FFFFh:FFF6h is -10, while
      // from the start the same pair means 4,294,967,286.
      std::int64_t off = std::int32_t((std::uint32_t(r.cx()) << 16) | r.dx());
      if (r.al() == 0) off = std::uint32_t(off);  // from the start the offset is unsigned
      std::uint32_t pos = 0;
      if (f->kind == OpenFile::File) {
        static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
        // The base is 0, the current position or the file's size. With 100 bytes, AL = 2 and an
        // offset of -10, the target is 90, returned as DX:AX = 0:90. Handles that are not files
        // report position 0.
        off_t base = r.al() == 0 ? 0 : ::lseek(f->fd, 0, whence[r.al()]);
        std::int64_t want = std::int64_t(base) + off;
        // DOS keeps a 32-bit pointer; before the start it is a seek error.
        if (base < 0 || want < 0 || want > 0xFFFFFFFFll) return fail(r, 0x19);
        if (::lseek(f->fd, off_t(want), SEEK_SET) < 0) return fail(r, 0x19);
        pos = std::uint32_t(want);
      }
      r.ax(std::uint16_t(pos));
      r.dx(std::uint16_t(pos >> 16));
      return ok(r);
    }
    case 0x43: {
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      if (t.device != Device::None) return fail(r, doserr::FileNotFound);
      if (r.al() == 0) {
        std::uint16_t attr = 0;
        if (int e = sandbox_->attributes(t, attr)) return fail(r, e);
        r.cx(attr);
        return ok(r);
      }
      if (r.al() != 1) return fail(r, 1);
      // Of the attributes in CX, the read-only bit is the one carried out; the others are accepted
      // without effect.
      if (int e = sandbox_->setReadOnly(t, r.cx() & 1)) return fail(r, e);
      return ok(r);
    }
    case 0x44: {
      OpenFile* f = handle(r.bx());
      std::uint8_t sub = r.al();
      // Checked before the handle, so an unsupported subfunction reaches the fault even when the
      // handle is bad.
      if (sub > 1 && sub != 6 && sub != 7) break;
      if (!f) return fail(r, doserr::InvalidHandle);
      // Bit 7 marks a device. For a file the low bits give the drive, 2 for C:, and bit 6 stays
      // set until something is written: 42h for an untouched file, 02h afterwards.
      std::uint16_t info = 0;
      switch (f->kind) {
        case OpenFile::Stdin: case OpenFile::Stdout: case OpenFile::Stderr:
          // The console when the host stream is a terminal, a file on C:
          // when it is redirected, as DOS reports either.
          info = isatty(f->fd) || opt_.console ? 0x80D3 : std::uint16_t(0x0002 | (f->written ? 0 : 0x40));
          break;
        case OpenFile::Con: info = 0x80D3; break;
        case OpenFile::Nul: info = 0x8084; break;
        case OpenFile::File: info = std::uint16_t(0x0002 | (f->written ? 0 : 0x40)); break;
      }
      if (sub == 0) {
        r.dx(info);
        r.ax(info);
      } else if (sub == 1) {
        if (!(info & 0x80)) return fail(r, 1);  // only devices take settings
      } else if (sub == 6) {
        // A file is ready while its pointer is before the end, and the keyboard when a character
        // can be read. Standard output and error keep the initial true.
        bool ready = true;
        if (f->kind == OpenFile::Stdin || f->kind == OpenFile::Con) ready = in_.peek() >= 0;
        else if (f->kind == OpenFile::Nul) ready = false;
        else if (f->kind == OpenFile::File) {
          struct stat st{};
          off_t at = ::lseek(f->fd, 0, SEEK_CUR);
          ready = ::fstat(f->fd, &st) == 0 && at < st.st_size;
        }
        r.al(ready ? 0xFF : 0x00);
      } else {
        r.al(0xFF);
      }
      return ok(r);
    }
    case 0x47: {
      // 0 is the current drive and 3 is C:, the one drive with a directory to report.
      if (r.dl() != 0 && r.dl() != 3) return fail(r, doserr::InvalidDrive);
      std::string cwd = sandbox_->cwd();
      // The caller's buffer is 64 bytes, so 63 characters and a zero are the most that fit; a
      // longer path fails instead of being cut. A shorter one is padded with zeros to the full 64.
      if (cwd.size() > 63) return fail(r, doserr::PathNotFound);
      cwd.resize(64, '\0');
      for (std::uint16_t i = 0; i < 64; ++i) wr8(std::uint16_t(r.ds), std::uint16_t(r.si() + i), std::uint8_t(cwd[i]));
      r.ax(0x0100);
      return ok(r);
    }
    case 0x56: {
      HostTarget to;
      // DS:DX names the existing file and ES:DI the new one. Both are resolved before anything
      // changes, so a bad second name leaves the file as it was.
      if (int e = path(std::uint16_t(r.ds), r.dx(), t)) return fail(r, e);
      if (int e = path(std::uint16_t(r.es), r.di(), to)) return fail(r, e);
      if (t.device != Device::None || to.device != Device::None) return fail(r, doserr::AccessDenied);
      if (int e = sandbox_->rename(t, to)) return fail(r, e);
      return ok(r);
    }
    default: break;
  }
  fault(Outcome::Unsupported, "unsupported DOS function 21h AH=" + hex2(r.ah()) + "h AL=" + hex2(r.al()) +
                                  "h " + where(r));
}

}  // namespace dosrun
