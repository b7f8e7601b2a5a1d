// The system unit seen from compiled programs: WRITEREAL against the host's
// shortest round-trip digits, READREAL against strtof, and programs whose
// globals nobody initialises behaving alike under every memory fill.
// Each test generates a program, compiles it with tarn and runs it under
// dosrun; the expectations are computed on the host.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "test_support.h"

namespace {

struct ProgramRun {
  std::vector<std::string> Lines;  // standard output, CR LF read as LF
  std::string Error;               // standard error, likewise
  int Status = -1;
};

std::string StripCR(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '\r') r += c;
  return r;
}

std::vector<std::string> SplitLines(const std::string& s) {
  std::vector<std::string> lines;
  size_t start = 0, nl;
  while ((nl = s.find('\n', start)) != std::string::npos) {
    lines.push_back(s.substr(start, nl - start));
    start = nl + 1;
  }
  if (start < s.size()) lines.push_back(s.substr(start));
  return lines;
}

// Compiles NAME.pas, written from SOURCE, in the scratch directory.
void Compile(const ScratchDir& dir, const std::string& name, const std::string& source) {
  dir.Write(name + ".pas", source);
  RunResult r = RunCommand(std::string("\"") + TARN_BINARY + "\" " + name + ".pas 2>&1");
  ASSERT_EQ(r.Status, 0) << r.Output;
}

#ifdef DOSRUN_BINARY
ProgramRun Execute(const ScratchDir& dir, const std::string& exe, const std::string& input,
                   const std::string& options = "") {
  dir.Write("input.txt", input);
  ProgramRun run;
  // Thousands of conversions in one run: more than the default budget allows.
  run.Status = RunCommand(std::string("\"") + DOSRUN_BINARY + "\" --max-instructions 3000000000 " +
                          options + " " + exe + " < input.txt > output.txt 2> error.txt")
                   .Status;
  run.Lines = SplitLines(StripCR(ReadFile(dir.Path() / "output.txt")));
  run.Error = StripCR(ReadFile(dir.Path() / "error.txt"));
  return run;
}
#endif

float FromBits(uint32_t bits) {
  float f;
  std::memcpy(&f, &bits, sizeof f);
  return f;
}

uint32_t ToBits(float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, sizeof bits);
  return bits;
}

// WRITEREAL's text for F: the digits and exponent of the shortest
// round-trip form, in fixed notation for decimal exponents -5..6 and in
// scientific notation otherwise, with a digit on each side of the point.
std::string Formatted(float f) {
  if (std::isnan(f)) return "NaN";
  if (std::isinf(f)) return f < 0 ? "-Inf" : "Inf";
  char buf[64];
  char* end = std::to_chars(buf, buf + sizeof buf, f, std::chars_format::scientific).ptr;
  std::string s(buf, end), out, digits;
  size_t i = 0, e = s.find('e');
  if (s[0] == '-') {
    out = "-";
    i = 1;
  }
  for (; i < e; ++i)
    if (s[i] != '.') digits += s[i];
  int exp = std::atoi(s.c_str() + e + 1);
  if (exp >= -5 && exp < 7) {
    if (exp < 0) return out + "0." + std::string(-exp - 1, '0') + digits;
    size_t whole = exp + 1;
    if (digits.size() <= whole) return out + digits + std::string(whole - digits.size(), '0') + ".0";
    return out + digits.substr(0, whole) + "." + digits.substr(whole);
  }
  char tail[16];
  std::snprintf(tail, sizeof tail, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return out + digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0") + tail;
}

void AddWithNeighbours(std::vector<uint32_t>& v, float f) {
  v.push_back(ToBits(f));
  v.push_back(ToBits(std::nextafter(f, 0.0f)));
  v.push_back(ToBits(std::nextafter(f, INFINITY)));
}

std::vector<uint32_t> RealPatterns() {
  std::vector<uint32_t> v = {0,          0x80000000, 1,          0x80000001, 0x007FFFFF, 0x00800000,
                             0x7F7FFFFF, 0xFF7FFFFF, 0x7F800000, 0xFF800000, 0x7FC00000, 0xFFFFFFFF,
                             0x7F800001, 0x3F800000, 0xBF800000, 0x3DCCCCCD, 0x4B7FFFFF, 0x4B800000};
  for (int k = -45; k <= 38; ++k) AddWithNeighbours(v, std::strtof(("1e" + std::to_string(k)).c_str(), nullptr));
  for (int k = -149; k <= 127; ++k) AddWithNeighbours(v, std::ldexp(1.0f, k));
  for (int n = 1; n <= 100; ++n) v.push_back(ToBits(static_cast<float>(n)));
  std::mt19937 rng(20240607);
  std::uniform_int_distribution<uint32_t> any;
  for (int n = 0; n < 1000; ++n) v.push_back(any(rng));
  for (int n = 0; n < 200; ++n) v.push_back(any(rng) & 0x807FFFFF);                 // subnormals
  for (int n = 0; n < 200; ++n) v.push_back((any(rng) & 0x81FFFFFF) | 0x3E000000);  // near 1
  // Short decimals: their shortest form is the short text itself.
  for (int n = 0; n < 200; ++n) {
    int digits = std::uniform_int_distribution<int>(1, 7)(rng);
    std::string s = std::to_string(std::uniform_int_distribution<int>(1, 9999999)(rng)).substr(0, digits);
    s += "e" + std::to_string(std::uniform_int_distribution<int>(-40, 33)(rng));
    v.push_back(ToBits(std::strtof(s.c_str(), nullptr)));
  }
  return v;
}

const char* const kWriteRealsProgram = R"(program reals;
var x: integer; r: real; bits: ^integer;
begin
  bits := @r;
  while not eof(input) do begin readln(x); bits^ := x; writeln(r) end
end.
)";

const char* const kReadRealsProgram = R"(program reads;
var r: real; bits: ^integer;
begin
  bits := @r;
  while not eof(input) do begin readln(r); writeln(bits^) end
end.
)";

const std::string kNumericError = "Runtime error 106: Invalid numeric format\n";

// Prints a double's exact decimal expansion: every binary fraction has one.
std::string Exact(double d) {
  char buf[512];
  std::snprintf(buf, sizeof buf, "%.300e", d);
  std::string s = buf;
  size_t e = s.find('e'), last = s.find_last_not_of('0', e - 1);
  if (s[last] == '.') --last;
  return s.substr(0, last + 1) + s.substr(e);
}

std::vector<std::string> DecimalStrings() {
  std::vector<std::string> v = {"0", "-0", "0.0", "00000", "1", "+1", "-1", "1.", "1.5", "-2.25", "0.1", "3.14159",
                                "1e10", "1E-10", "1.5e+3", "2.5E-3", "00001.5000", "123456789", "16777216",
                                "16777217", "16777219", "0.000001", "0.00001", "9999999", "9999999.5",
                                "1.17549435E-38", "1.1754942E-38", "1.4E-45", "1e-45", "7e-46", "7.1e-46", "1e-46",
                                "1e-50", "1e-400", "3.4028235e38", "3.40282356e38",
                                "340282356779733661637539395458142568447", "0.0000000000000000000000000001",
                                "1e0", "1e+0", "1e-0", "12345678901234567890", "1.000000000000000000000000001",
                                // beyond the largest single once rounded
                                "3.4028236e38", "340282356779733661637539395458142568448", "1e39", "1e40"};
  for (int k = -46; k <= 38; ++k) v.push_back("1e" + std::to_string(k));
  std::mt19937 rng(1234567);
  std::uniform_int_distribution<uint32_t> any;
  auto finite = [&](uint32_t mask) {
    float f;
    do f = FromBits(any(rng) & mask);
    while (!std::isfinite(f));
    return f;
  };
  char buf[128];
  for (int n = 0; n < 100; ++n) {  // shortest forms, in both notations
    float f = finite(0xFFFFFFFF);
    v.push_back(std::string(buf, std::to_chars(buf, buf + sizeof buf, f).ptr));
    v.push_back(Formatted(f));
  }
  for (int n = 0; n < 60; ++n) {  // more digits than needed
    std::snprintf(buf, sizeof buf, n % 2 ? "%.9e" : "%.12g", finite(0x7FFFFFFF));
    v.push_back(buf);
  }
  for (int n = 0; n < 60; ++n) {  // arbitrary decimals within the range
    double d = std::ldexp(std::uniform_real_distribution<double>(1, 2)(rng),
                          std::uniform_int_distribution<int>(-150, 127)(rng));
    std::snprintf(buf, sizeof buf, "%.17g", d);
    v.push_back(buf);
  }
  // Halfway points between neighbouring singles, subnormal ones included,
  // and the doubles just below and above them: long digit strings whose
  // rounding needs every digit.
  for (int n = 0; n < 60; ++n) {
    float f = finite(n % 3 ? 0x7FFFFFFF : 0x007FFFFF);
    double mid = (static_cast<double>(f) + std::nextafter(f, INFINITY)) / 2;
    v.push_back(Exact(mid));
    v.push_back(Exact(std::nextafter(mid, 0.0)));
    v.push_back(Exact(std::nextafter(mid, INFINITY)));
  }
  for (size_t i = 0; i < v.size(); i += 7)
    if (v[i][0] != '-') v[i] = "-" + v[i];
  return v;
}

}  // namespace

TEST(SystemUnitReal, WriteRealGivesShortestRoundTripDigits) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "reals", kWriteRealsProgram));
  std::vector<uint32_t> patterns = RealPatterns();
  std::string input;
  for (uint32_t p : patterns) input += std::to_string(static_cast<int32_t>(p)) + "\n";
  ProgramRun run = Execute(dir, "reals.exe", input);
  ASSERT_EQ(run.Status, 0) << run.Error;
  ASSERT_EQ(run.Lines.size(), patterns.size());
  int wrong = 0;
  for (size_t i = 0; i < patterns.size(); ++i) {
    std::string want = Formatted(FromBits(patterns[i]));
    if (run.Lines[i] != want && ++wrong <= 20) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "%08X", patterns[i]);
      ADD_FAILURE() << "bits " << hex << ": " << run.Lines[i] << ", expected " << want;
    }
  }
  EXPECT_EQ(wrong, 0);
#endif
}

TEST(SystemUnitReal, ReadRealRoundsLikeStrtof) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "reads", kReadRealsProgram));
  std::vector<std::string> all = DecimalStrings(), inRange, tooLarge;
  for (const std::string& s : all) (std::isinf(std::strtof(s.c_str(), nullptr)) ? tooLarge : inRange).push_back(s);
  std::string input;
  for (const std::string& s : inRange) input += s + "\n";
  ProgramRun run = Execute(dir, "reads.exe", input);
  ASSERT_EQ(run.Status, 0) << run.Error;
  ASSERT_EQ(run.Lines.size(), inRange.size());
  int wrong = 0;
  for (size_t i = 0; i < inRange.size(); ++i) {
    std::string want = std::to_string(static_cast<int32_t>(ToBits(std::strtof(inRange[i].c_str(), nullptr))));
    if (run.Lines[i] != want && ++wrong <= 20)
      ADD_FAILURE() << inRange[i] << ": bits " << run.Lines[i] << ", expected " << want;
  }
  EXPECT_EQ(wrong, 0);
  // Beyond the largest single there is no value to give: error 106.
  ASSERT_GE(tooLarge.size(), 1u);
  for (const std::string& s : tooLarge) {
    ProgramRun r = Execute(dir, "reads.exe", s + "\n");
    EXPECT_EQ(r.Status, 106) << s;
    EXPECT_EQ(r.Error, kNumericError) << s;
  }
#endif
}

TEST(SystemUnitReal, ReadRealRefusesWhatIsNoNumber) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "reads", kReadRealsProgram));
  for (const char* s : {"", "   \n", "x1", "-", "+.", ".5", "-e5", "1e", "1.5E+", "2e-x", "1e39", "1e99999999999"}) {
    ProgramRun r = Execute(dir, "reads.exe", std::string(s) + "\n");
    EXPECT_EQ(r.Status, 106) << "'" << s << "'";
    EXPECT_EQ(r.Error, kNumericError) << "'" << s << "'";
    EXPECT_TRUE(r.Lines.empty()) << "'" << s << "'";
  }
#endif
}

// Every text form of a REAL and both ways of reading one, for a sample of
// every kind of single (each exponent's edges, subnormals, integers, ties
// of the fixed notation, NaNs and infinities) and of decimal texts (halfway
// points and their neighbours, long and short ones, texts that are no
// number or lie beyond the largest single): the output must be the text
// that the system unit gave before its conversions shared one digit
// generator, recorded in tests/sweep (gen.py writes the input).
TEST(SystemUnitReal, EveryTextFormMatchesTheRecordedOutput) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  const std::filesystem::path sweep = std::filesystem::path(TARN_SOURCE_DIR) / "tests" / "sweep";
  dir.Write("realsweep.pas", ReadFile(sweep / "realsweep.pas"));
  const std::string input = ReadFile(sweep / "realsweep.in");
  const std::vector<std::string> want = SplitLines(StripCR(ReadFile(sweep / "realsweep.out")));
  // Plain, and with the optimiser and the checks, whose code differs most.
  for (const char* options : {"", "-O -C"}) {
    RunResult c = RunCommand(std::string("\"") + TARN_BINARY + "\" " + options + " realsweep.pas 2>&1");
    ASSERT_EQ(c.Status, 0) << c.Output;
    ProgramRun run = Execute(dir, "realsweep.exe", input);
    ASSERT_EQ(run.Status, 0) << options << ": " << run.Error;
    ASSERT_EQ(run.Lines.size(), want.size()) << options;
    int wrong = 0;
    for (size_t i = 0; i < want.size(); ++i)
      if (run.Lines[i] != want[i] && ++wrong <= 20)
        ADD_FAILURE() << options << " line " << i + 1 << ": " << run.Lines[i] << "\n expected " << want[i];
    EXPECT_EQ(wrong, 0) << options;
  }
#endif
}

// The unit keeps no state in globals: a program using the console and
// files, whose own globals nobody sets, runs alike whether the loader
// leaves memory filled with a pattern or with zeros.
TEST(SystemUnitState, UnsetGlobalsBehaveAlikeUnderEveryFill) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "unset", R"(program unset;
var f, g: text; n, i: integer; s: string; r: real;
begin
  assign(f, 'DATA.TXT'); rewrite(f); writeln(f, 'first line'); writeln(f, 42, ' ', 2.5); close(f);
  assign(g, 'DATA.TXT'); append(g); writeln(g, 'appended'); close(g);
  reset(f); readln(f, s); read(f, n, r); readln(f);
  writeln(s, '|', n, '|', r, '|', eof(f), eoln(f));
  readln(f, s); writeln(s, eof(f)); close(f);
  read(i); readln(s); writeln(i, '|', s, '|', eof(input));
  readln(s); writeln(s, eof(input))
end.
)"));
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "unassigned", R"(program unassigned;
var f: text;
begin writeln('before'); rewrite(f) end.
)"));
  const std::string input = "  17 tail of the line\r\nlast";
  ProgramRun filled = Execute(dir, "unset.exe", input), zeroed = Execute(dir, "unset.exe", input, "--zero-fill");
  EXPECT_EQ(filled.Status, 0) << filled.Error;
  EXPECT_EQ(filled.Lines, zeroed.Lines);
  EXPECT_EQ(filled.Lines, (std::vector<std::string>{"first line|42|2.5|FALSEFALSE", "appendedTRUE",
                                                    "17| tail of the line|FALSE", "lastTRUE"}));
  // An unassigned TEXT variable is refused whatever its memory holds.
  for (const char* fill : {"", "--zero-fill"}) {
    ProgramRun r = Execute(dir, "unassigned.exe", "", fill);
    EXPECT_EQ(r.Status, 102) << fill;
    EXPECT_EQ(r.Error, "Runtime error 102: File not assigned\n") << fill;
    EXPECT_EQ(r.Lines, std::vector<std::string>{"before"}) << fill;
  }
#endif
}

// DOS's "access denied", as the runner gives it for a path that leaves its
// root (DOSBox creates such a file instead, so this case lives here).
TEST(SystemUnitState, RefusedFileIsAccessDenied) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  ASSERT_NO_FATAL_FAILURE(Compile(dir, "denied", R"(program denied;
var f: text;
begin assign(f, '..\OUTSIDE.TXT'); writeln('before'); rewrite(f); writeln('after') end.
)"));
  ProgramRun r = Execute(dir, "denied.exe", "");
  EXPECT_EQ(r.Status, 5);
  EXPECT_EQ(r.Error, "Runtime error 5: File access denied\n");
  EXPECT_EQ(r.Lines, std::vector<std::string>{"before"});
#endif
}

namespace {

// Compiles name.pas of dir with the options given and -g; the debug
// information's text.
std::string CompileWith(const ScratchDir& dir, const std::string& name, const std::string& options) {
  std::string command = std::string("\"") + TARN_BINARY + "\" -g ";
  command += options;
  command += " " + name + ".pas 2>&1";
  RunResult r = RunCommand(command);
  EXPECT_EQ(r.Status, 0) << r.Output;
  return ReadFile(dir.Path() / (name + ".dbg"));
}

}  // namespace

// -O2 makes a small record with _NEWQ, the size rounded by the compiler,
// and releases through _DISPOSEV, which takes the pointer's value: the same
// chunks in the same order, the same MEMAVAIL and the same refusals as -O's
// _NEW and _DISPOSE, on both sides of the quick lists' limit (a chunk of
// 68 bytes, a record of 64) and of the smallest chunk, 8 bytes.
TEST(SystemUnitHeap, O2ShortEntriesGiveTheSameChunks) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "dosrun is not built";
#else
  ScratchDir dir;
  dir.Write("sizes.pas", R"(program sizes;
type
  r1 = record c: char end; r4 = record n: integer end; r5 = array [0..4] of char;
  r64 = array [0..63] of char; r65 = array [0..64] of char;
  p1 = ^r1; p4 = ^r4; p5 = ^r5; p64 = ^r64; p65 = ^r65;
var
  a1, b1: p1; a4, b4: p4; a5, b5: p5; a64, b64: p64; a65, b65: p65;
  base, m0, i: integer;
procedure show(p: pointer);
begin writeln(integer(p) - base, ' ', m0 - memavail) end;
begin
  new(a1); base := integer(a1); m0 := memavail;
  for i := 1 to 2 do begin
    new(a4); new(b1); show(a4); show(b1);
    new(a5); new(b5); show(a5); show(b5);
    new(a64); new(b64); show(a64); show(b64);
    new(a65); new(b65); show(a65); show(b65);
    new(b4); show(b4);
    dispose(a5); dispose(b64); dispose(a65); dispose(a4); show(nil);
    { given back already: refused, nothing changes }
    dispose(a5); dispose(a65); show(nil);
    dispose(b1); dispose(b5); dispose(a64); dispose(b65); dispose(b4); show(nil)
  end
end.
)");
  std::string o = CompileWith(dir, "sizes", "-O");
  ProgramRun plain = Execute(dir, "sizes.exe", "");
  std::string o2 = CompileWith(dir, "sizes", "-O2");
  ProgramRun more = Execute(dir, "sizes.exe", "");
  EXPECT_EQ(plain.Status, 0) << plain.Error;
  EXPECT_EQ(more.Status, 0) << more.Error;
  ASSERT_EQ(plain.Lines.size(), 2u * 12u);
  EXPECT_EQ(plain.Lines, more.Lines);
  // Each round gives everything back: MEMAVAIL as it was.
  EXPECT_EQ(plain.Lines[11].substr(plain.Lines[11].find(' ')), " 0");
  EXPECT_EQ(plain.Lines[23], plain.Lines[11]);
  EXPECT_EQ(o.find("\"_NEWQ\""), std::string::npos);
  EXPECT_EQ(o.find("\"_DISPOSEV\""), std::string::npos);
  EXPECT_NE(o2.find("\"_NEWQ\""), std::string::npos);
  EXPECT_NE(o2.find("\"_DISPOSEV\""), std::string::npos);
  // r65 takes a chunk of 72 bytes: -O2's _NEW, with the size.
  EXPECT_NE(o2.find("\"_NEW\""), std::string::npos);
  EXPECT_EQ(o2.find("\"_DISPOSE\""), std::string::npos);
  // -O2 -C: the second release is error 204.
  CompileWith(dir, "sizes", "-O2 -C");
  ProgramRun checked = Execute(dir, "sizes.exe", "");
  EXPECT_EQ(checked.Status, 204);
  EXPECT_NE(checked.Error.find("Runtime error 204 at sizes.pas(21)"), std::string::npos) << checked.Error;
#endif
}
