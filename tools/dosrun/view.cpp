/*
 * Turns a paused program's registers, raw memory and debug data into call frames, named variables,
 * values as text, conditions and assignments. The common currency is a Place, a linear address
 * with an index into the debug types. A walk of the stack yields Frames, a Frame's BP and routine
 * let a name be looked up, and a path then moves the Place from type to type through indexes,
 * fields and pointers. Registers and memory are read afresh on each call, so a Frame or Place
 * describes the program only until it runs on. Parsing reports failure by an empty or false result
 * with the reason in why. Only assign changes the program's memory.
 */
#include "view.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

#include "machine.hpp"

namespace dosrun {

namespace {

constexpr std::uint32_t kMemEnd = Machine::kMemSize;
constexpr std::size_t kMaxShown = 100;  // elements of an array shown in its text
// Bounds the walk in frames(): the chain of saved BPs lies in memory the program can overwrite, so
// it may loop back on itself.
constexpr int kMaxFrames = 5000;

// Names are compared in upper case throughout, so typed names match in either case. The cast
// matters because toupper is undefined for negative char values other than EOF.
std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The mask lets a caller pass a whole far pointer to print its offset: 12340010h gives 0010.
std::string hex4(unsigned v) {
  char b[8];
  std::snprintf(b, sizeof b, "%04X", v & 0xFFFF);
  return b;
}

// A quote inside a run is doubled, so it's becomes 'it''s', and A, code 10, B becomes 'A'#10'B'.
// Empty input gives '' rather than nothing.
std::string charLiteral(const std::string& chars) {
  // Printable runs in quotes, the other codes as #n.
  std::string out;
  bool open = false;
  for (unsigned char c : chars) {
    if (c >= 32 && c < 127) {
      if (!open) out += '\'';
      open = true;
      out += char(c);
      if (c == '\'') out += '\'';
    } else {
      if (open) out += '\'';
      open = false;
      out += "#" + std::to_string(c);
    }
  }
  if (open) out += '\'';
  return out.empty() ? "''" : out;
}

// The path's tokens: names, numbers, quoted characters and punctuation.
struct Lexer {
  // A reference, so the text must outlive the lexer; evaluate() also reads the same text directly
  // at position i.
  const std::string& s;
  std::size_t i = 0;
  void skip() {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  }
  bool peek(char c) {
    skip();
    return i < s.size() && s[i] == c;
  }
  bool take(char c) {
    if (!peek(c)) return false;
    ++i;
    return true;
  }
  bool atEnd() {
    skip();
    return i >= s.size();
  }
  // Gives an empty string, with only blanks consumed, when no name stands here; callers treat that
  // as the error. A leading digit is accepted, so whoever expects a number has to test for it
  // first.
  std::string name() {
    skip();
    std::size_t from = i;
    while (i < s.size() && (std::isalnum(static_cast<unsigned char>(s[i])) || s[i] == '_')) ++i;
    return s.substr(from, i - from);
  }
};

}  // namespace

// Prints the shortest digits that read back as the same float, always with a decimal point. The
// scientific form from to_chars is taken apart into digits and exponent, then laid out again: 150
// arrives as 1.5e+02, digits 15 and exponent 2, and leaves as 150.0.
std::string formatReal(float v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  // The sign is taken with signbit and not by comparing with zero, so that negative zero prints as
  // -0.0.
  std::string sign = std::signbit(v) ? "-" : "";
  v = std::fabs(v);
  if (v == 0) return sign + "0.0";
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
  std::string sci(buf, r.ptr);
  std::size_t e = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e))
    if (c != '.') digits += c;
  int exp = std::atoi(sci.c_str() + e + 1);
  // From 0.00001 up to below ten million the value is written plainly; outside that range it gets
  // an exponent, so 10000000 prints as 1.0E+07.
  if (exp >= -5 && exp < 7) {
    std::string whole, frac;
    if (exp >= 0) {
      // The whole part takes exp + 1 digits and is filled up with zeros when there are fewer; what
      // is left over becomes the fraction.
      whole = digits.substr(0, std::min<std::size_t>(digits.size(), std::size_t(exp) + 1));
      while (whole.size() < std::size_t(exp) + 1) whole += '0';
      frac = digits.size() > std::size_t(exp) + 1 ? digits.substr(std::size_t(exp) + 1) : "";
    } else {
      whole = "0";
      // For 0.05 the digits are 5 and the exponent -2, so one zero goes in front and the fraction
      // is 05.
      frac = std::string(std::size_t(-exp - 1), '0') + digits;
    }
    if (frac.empty()) frac = "0";
    return sign + whole + "." + frac;
  }
  std::string mant = digits.substr(0, 1) + "." + (digits.size() > 1 ? digits.substr(1) : "0");
  char ex[16];
  std::snprintf(ex, sizeof ex, "E%c%02d", exp < 0 ? '-' : '+', std::abs(exp));
  return sign + mant + ex;
}

// Addresses past the end read as 0. word() and dword() are built from this byte by byte, so a
// value straddling the end of memory is bounded too, and no alignment is needed.
std::uint8_t ProgramView::byte(std::uint32_t a) const { return a < kMemEnd ? t_.memory()[a] : 0; }
std::uint16_t ProgramView::word(std::uint32_t a) const { return std::uint16_t(byte(a) | (byte(a + 1) << 8)); }
std::uint32_t ProgramView::dword(std::uint32_t a) const { return word(a) | (std::uint32_t(word(a + 2)) << 16); }

// The offset 1 skips the one-byte opcode to reach the instruction's immediate word. The value
// comes from the program's memory, so it is right only once the program is loaded and while that
// instruction is intact.
std::uint16_t ProgramView::dataSegment() const {
  // The program's first instruction is MOV AX, the data segment.
  return word(cs_ * 16u + 1);
}

// Lists the active routines, innermost first, by following saved BPs: the word at BP is the
// caller's BP and the word at BP+4 the return IP. The walk ends at level 1, the main program, or
// at a return address that belongs to no known routine. A given `at` replaces the current IP for
// the first frame only.
std::vector<Frame> ProgramView::frames(std::optional<std::uint16_t> at) const {
  Regs r = t_.registers();
  std::vector<Frame> out;
  Frame f;
  f.ip = at ? *at : r.ip();
  f.bp = std::uint16_t(r.ebp);
  std::uint32_t ss = r.ss * 16u;
  f.routine = dbg_.routineAt(f.ip);
  if (f.routine >= 0) {
    const DbgRoutine& rt = dbg_.routines[std::size_t(f.routine)];
    // Only between `frame` and `epilogue` does BP belong to the routine. Outside that range the
    // normal walk would take the caller's frame for this one and skip the caller.
    if (rt.level > 1 && (f.ip < rt.frame || f.ip >= rt.epilogue)) {
      // Before the frame is built (or after it is taken down) BP is the
      // caller's, and the return address is on top of the stack.
      f.hasFrame = false;
      f.statement = dbg_.statementAt(f.ip);
      out.push_back(f);
      Frame c;
      c.ip = word(ss + r.sp());
      c.bp = std::uint16_t(r.ebp);
      c.routine = dbg_.routineAt(c.ip);
      // The return address points after the call and may already belong to the next statement; one
      // byte back lies within the call itself.
      c.statement = c.ip ? dbg_.statementAt(std::uint16_t(c.ip - 1)) : -1;
      // Without a known caller BP cannot be trusted to start a walk, so the list ends with the one
      // frameless entry.
      if (c.routine < 0) return out;
      f = c;
    }
  }
  if (f.statement < 0) f.statement = dbg_.statementAt(f.ip);
  for (int n = 0; n < kMaxFrames; ++n) {
    out.push_back(f);
    if (f.routine < 0 || dbg_.routines[std::size_t(f.routine)].level <= 1) break;
    Frame c;
    // The cast wraps the offset at 64 KB within the stack segment, as the processor's own stack
    // addressing does.
    c.ip = word(ss + std::uint16_t(f.bp + 4));
    c.bp = word(ss + f.bp);
    c.routine = dbg_.routineAt(c.ip);
    if (c.routine < 0 || c.ip == 0) break;
    c.statement = dbg_.statementAt(std::uint16_t(c.ip - 1));
    f = c;
  }
  return out;
}

// Finds a variable in the frame whose BP is given. The slot at SS:BP+offset is the variable
// itself, or for byAddress a far pointer to it: a slot holding 1234:0010 gives linear 12350h.
Place ProgramView::varPlace(const DbgVar& v, std::uint16_t bp) const {
  Regs r = t_.registers();
  std::uint32_t slot = r.ss * 16u + std::uint16_t(bp + v.offset);
  if (v.byAddress) {
    std::uint32_t far = dword(slot);
    return {(far >> 16) * 16u + (far & 0xFFFF), v.type};
  }
  return {slot, v.type};
}

// Empty for a frameless entry, because its BP is the caller's and every offset would land in the
// wrong frame.
std::vector<std::pair<std::string, Place>> ProgramView::parameters(const Frame& f) const {
  std::vector<std::pair<std::string, Place>> out;
  if (f.routine < 0 || !f.hasFrame) return out;
  for (const DbgVar& v : dbg_.routines[std::size_t(f.routine)].params) out.emplace_back(v.name, varPlace(v, f.bp));
  return out;
}

// The function result is listed last, under the routine's own name. Level 1 gives nothing here.
std::vector<std::pair<std::string, Place>> ProgramView::locals(const Frame& f) const {
  std::vector<std::pair<std::string, Place>> out;
  if (f.routine < 0 || !f.hasFrame) return out;
  const DbgRoutine& r = dbg_.routines[std::size_t(f.routine)];
  if (r.level <= 1) return out;
  for (const DbgVar& v : r.locals) out.emplace_back(v.name, varPlace(v, f.bp));
  if (r.result) out.emplace_back(r.name, varPlace(*r.result, f.bp));
  return out;
}

// Names that are empty or begin with an underscore are left out of the list, though lookup()
// applies no such filter.
std::vector<std::pair<std::string, Place>> ProgramView::globals() const {
  std::vector<std::pair<std::string, Place>> out;
  std::uint32_t ds = dataSegment() * 16u;
  for (const DbgVar& g : dbg_.globals)
    if (!g.name.empty() && g.name[0] != '_') out.emplace_back(g.name, Place{ds + std::uint16_t(g.offset), g.type});
  return out;
}

// Resolves a name as the source's scopes would: parameters, locals and result of the frame's
// routine, the same for each enclosing routine, then the globals. The first match wins, so a local
// or parameter named RESULT comes before the function result. A frameless entry sees globals only.
std::optional<Place> ProgramView::lookup(const std::string& name, const Frame& f) const {
  std::string n = upper(name);
  if (f.routine >= 0 && f.hasFrame) {
    // Innermost first, then the enclosing routines through the static link.
    int r = f.routine;
    std::uint16_t bp = f.bp;
    Regs regs = t_.registers();
    while (r >= 0 && dbg_.routines[std::size_t(r)].level > 1) {
      const DbgRoutine& rt = dbg_.routines[std::size_t(r)];
      for (const auto* list : {&rt.params, &rt.locals})
        for (const DbgVar& v : *list)
          if (v.name == n) return varPlace(v, bp);
      if (rt.result && (n == rt.name || n == "RESULT")) return varPlace(*rt.result, bp);
      // Without a static link there is no way to find the enclosing routine's BP, so the search
      // goes straight to the globals.
      if (!rt.staticLink) break;
      // The static link at BP+8 is the BP of the enclosing routine's frame. It is not the caller's
      // BP, which can belong to an unrelated routine or to a recursive call. bp and r must move
      // outward together, since offsets only fit their own routine.
      bp = word(regs.ss * 16u + std::uint16_t(bp + 8));
      r = rt.parent;
    }
  }
  std::uint32_t ds = dataSegment() * 16u;
  for (const DbgVar& g : dbg_.globals)
    if (g.name == n) return Place{ds + std::uint16_t(g.offset), g.type};
  return std::nullopt;
}

// Widens a stored scalar to 64 bits by its kind: smallint FFFFh is -1, while char FFh is 255. A
// boolean counts as 1 for any nonzero byte, so a stored FFh compares equal to TRUE in condition().
// The caller must have ruled out structured types.
std::int64_t ProgramView::ordinal(const Place& p) const {
  const DbgType& t = dbg_.types[std::size_t(p.type)];
  if (t.kind == "smallint") return std::int16_t(word(p.linear));
  if (t.kind == "shortint") return std::int8_t(byte(p.linear));
  if (t.kind == "char") return byte(p.linear);
  if (t.kind == "boolean") return byte(p.linear) ? 1 : 0;
  if (t.kind == "pointer" || t.kind == "text") return dword(p.linear);
  if (t.kind == "enum" || (t.kind == "subrange" && t.size < 4)) return t.size == 1 ? byte(p.linear) : word(p.linear);
  return std::int32_t(dword(p.linear));
}

// Searches every enum type and returns the first match, so a caller that needs a particular type
// has to check membership itself, as assign() does.
std::optional<std::int64_t> ProgramView::enumConstant(const std::string& name) const {
  std::string n = upper(name);
  for (const DbgType& t : dbg_.types)
    if (t.kind == "enum")
      for (std::size_t i = 0; i < t.names.size(); ++i)
        if (t.names[i] == n) return t.low + std::int64_t(i);
  return std::nullopt;
}

// A subrange is shown through its base type. An enum value outside the named range, or one whose
// name is empty, falls back to its number, so damaged memory still prints.
std::string ProgramView::ordinalText(int type, std::int64_t v) const {
  const DbgType* t = type >= 0 ? &dbg_.types[std::size_t(type)] : nullptr;
  if (t && t->kind == "subrange" && t->base >= 0) t = &dbg_.types[std::size_t(t->base)];
  if (!t) return std::to_string(v);
  if (t->kind == "char") return charLiteral(std::string(1, char(v & 0xFF)));
  if (t->kind == "boolean") return v ? "TRUE" : "FALSE";
  if (t->kind == "enum" && v >= t->low && v - t->low < std::int64_t(t->names.size()) &&
      !t->names[std::size_t(v - t->low)].empty())
    return t->names[std::size_t(v - t->low)];
  return std::to_string(v);
}

// A recursive descent over paths such as A[I,2].NEXT^.X: designator reads a name and its suffixes,
// and index reads literals, leaving variables to designator. Both share one lexer, so an index may
// itself be a full path. Only the Place is computed; the value there is not read.
std::optional<Place> ProgramView::evaluate(const std::string& path, const Frame& f, std::string& why) const {
  Lexer lx{path};
  // An index: a number, a character, TRUE/FALSE or a path.
  std::function<std::optional<std::int64_t>()> index = [&]() -> std::optional<std::int64_t> {
    lx.skip();
    bool negative = lx.take('-');
    lx.skip();
    if (lx.i < path.size() && std::isdigit(static_cast<unsigned char>(path[lx.i]))) {
      std::size_t from = lx.i;
      while (lx.i < path.size() && std::isdigit(static_cast<unsigned char>(path[lx.i]))) ++lx.i;
      std::int64_t v = 0;
      std::from_chars(path.data() + from, path.data() + lx.i, v);
      return negative ? -v : v;
    }
    if (negative) {
      why = "a number expected after -";
      return std::nullopt;
    }
    if (lx.take('\'')) {
      if (lx.i + 1 >= path.size() || path[lx.i + 1] != '\'') {
        why = "a character literal expected";
        return std::nullopt;
      }
      // The character is read directly, without the lexer's skipping of blanks, so that ' ' works
      // as an index.
      std::int64_t c = static_cast<unsigned char>(path[lx.i]);
      lx.i += 2;
      return c;
    }
    std::size_t save = lx.i;
    std::string word = upper(lx.name());
    if (word == "TRUE") return -1;  // BOOLEAN's TRUE is stored as -1
    if (word == "FALSE") return 0;
    // A visible variable takes precedence over an enum constant of the same name.
    if (!lookup(word, f))
      if (std::optional<std::int64_t> e = enumConstant(word)) return e;
    // Rewinds so that designator can read the name again. An empty result with why still empty
    // means "not a literal" and not an error.
    lx.i = save;
    return std::nullopt;
  };
  std::function<std::optional<Place>()> designator = [&]() -> std::optional<Place> {
    std::string name = lx.name();
    if (name.empty()) {
      why = "a variable name expected";
      return std::nullopt;
    }
    std::optional<Place> p = lookup(name, f);
    if (!p) {
      why = "unknown variable " + upper(name);
      return std::nullopt;
    }
    for (;;) {
      const DbgType* t = &dbg_.types[std::size_t(p->type)];
      if (lx.take('[')) {
        do {
          // After a comma p already stands on the element, so its type is fetched again. This
          // makes A[1,2] the same as A[1][2].
          t = &dbg_.types[std::size_t(p->type)];
          if (t->kind != "array" && t->kind != "string") {
            why = "not an array";
            return std::nullopt;
          }
          std::optional<std::int64_t> i = index();
          if (!i) {
            // A reason set by index is a real syntax error; without one the index is tried as a
            // variable path.
            if (!why.empty()) return std::nullopt;
            std::optional<Place> ip = designator();
            if (!ip) return std::nullopt;
            const std::string& k = dbg_.types[std::size_t(ip->type)].kind;
            if (k == "array" || k == "record" || k == "string" || k == "real") {
              why = "an ordinal index expected";
              return std::nullopt;
            }
            i = ordinal(*ip);
          }
          if (*i < t->low || *i > t->high) {
            why = "index " + std::to_string(*i) + " out of range " + std::to_string(t->low) + ".." +
                  std::to_string(t->high);
            return std::nullopt;
          }
          int el = t->element;
          // With low 1, elements of 2 bytes and an array at 1000, index 3 gives 1000 + (3 - 1) * 2
          // = 1004. The range check above keeps the difference from being negative.
          p = Place{p->linear + std::uint32_t((*i - t->low) * dbg_.types[std::size_t(el)].size), el};
        } while (lx.take(','));
        if (!lx.take(']')) {
          why = "] expected";
          return std::nullopt;
        }
      } else if (lx.take('.')) {
        if (t->kind != "record") {
          why = "not a record";
          return std::nullopt;
        }
        std::string field = upper(lx.name());
        auto it = std::find_if(t->fields.begin(), t->fields.end(), [&](const auto& fl) { return fl.name == field; });
        if (it == t->fields.end()) {
          why = "no field " + field;
          return std::nullopt;
        }
        p = Place{p->linear + std::uint32_t(it->offset), it->type};
      } else if (lx.take('^')) {
        // An untyped pointer is refused because the resulting Place would have no type to show or
        // follow.
        if (t->kind != "pointer" || t->target < 0 || dbg_.types[std::size_t(t->target)].kind == "untyped") {
          why = "not a typed pointer";
          return std::nullopt;
        }
        std::uint32_t far = dword(p->linear);
        if (far == 0) {
          why = "NIL pointer";
          return std::nullopt;
        }
        p = Place{(far >> 16) * 16u + (far & 0xFFFF), t->target};
      } else {
        return p;
      }
      // Checked after every step, so the next one starts from an address inside memory. A far
      // pointer can exceed it: FFFF:FFFF is linear 10FFEFh, above 1 MiB.
      if (p->linear >= kMemEnd) {
        why = "address outside memory";
        return std::nullopt;
      }
    }
  };
  // Must be cleared first, since a reason left over from an earlier call would make an index
  // variable look like a syntax error.
  why.clear();
  std::optional<Place> p = designator();
  // Without this check a path followed by stray text would quietly give the place of its valid
  // beginning.
  if (p && !lx.atEnd()) {
    why = "unexpected text after the variable: " + path.substr(lx.i);
    return std::nullopt;
  }
  return p;
}

// Evaluates a single relation between two operands, or one operand alone, which holds when it is
// nonzero. There is no AND or OR. An empty result means the text could not be evaluated, which is
// distinct from false.
std::optional<bool> ProgramView::condition(const std::string& text, const Frame& f, std::string& why) const {
  // Split at the relation outside quotes and brackets.
  static const char* const ops[] = {"<>", "<=", ">=", "=", "<", ">"};
  std::size_t at = std::string::npos, len = 0;
  int depth = 0;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size() && at == std::string::npos; ++i) {
    char c = text[i];
    if (c == '\'') quoted = !quoted;
    // Quoted text is passed over, so C = '<' splits at the equals sign. A doubled quote toggles
    // the flag twice and leaves it as it was.
    if (quoted) continue;
    if (c == '[') ++depth;
    if (c == ']') --depth;
    if (depth != 0) continue;
    // The two-character relations come first in the table; otherwise X<=5 would split at < and
    // leave =5 as the right operand.
    for (const char* op : ops)
      if (text.compare(i, std::strlen(op), op) == 0) {
        at = i;
        len = std::strlen(op);
        break;
      }
  }
  // An operand's value: reals as doubles, everything else as its ordinal.
  auto operand = [&](std::string s, double& v, bool& real) -> bool {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.pop_back();
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.erase(0, 1);
    std::string u = upper(s);
    real = false;
    // NIL is 0, the ordinal of a pointer whose segment and offset are both zero, so P <> NIL works
    // as a plain comparison.
    if (u == "TRUE" || u == "FALSE" || u == "NIL") {
      v = u == "TRUE" ? 1 : 0;
      return true;
    }
    if (s.size() == 3 && s[0] == '\'' && s[2] == '\'') {
      v = static_cast<unsigned char>(s[1]);
      return true;
    }
    if (!s.empty() && (std::isdigit(static_cast<unsigned char>(s[0])) || s[0] == '-' || s[0] == '.')) {
      char* end = nullptr;
      v = std::strtod(s.c_str(), &end);
      // The number must use up the whole operand; 12X is refused instead of being read as 12.
      if (*end) {
        why = "not a number: " + s;
        return false;
      }
      real = s.find_first_of(".eE") != std::string::npos;
      return true;
    }
    std::optional<Place> p = evaluate(s, f, why);
    if (!p) {
      // Tried only after the path failed, so variables hide constants here as well. The reason
      // left by evaluate() is dropped, because the operand turned out valid.
      if (std::optional<std::int64_t> e = enumConstant(s)) {
        why.clear();
        v = double(*e);
        return true;
      }
      return false;
    }
    const std::string& k = dbg_.types[std::size_t(p->type)].kind;
    if (k == "real") {
      std::uint32_t bits = dword(p->linear);
      float fl;
      std::memcpy(&fl, &bits, 4);
      v = fl;
      real = true;
    } else if (k == "array" || k == "record" || k == "string" || k == "text" || k == "set") {
      why = s + " is not a scalar";
      return false;
    } else {
      std::int64_t o = ordinal(*p);
      v = k == "boolean" ? (o ? 1 : 0) : double(o);
    }
    return true;
  };
  double a = 0, b = 0;
  bool ra = false, rb = false;
  if (at == std::string::npos) {
    if (!operand(text, a, ra)) return std::nullopt;
    return a != 0;
  }
  // The left operand is evaluated first, and when it fails the right one is not, so why tells of
  // the leftmost error.
  if (!operand(text.substr(0, at), a, ra) || !operand(text.substr(at + len), b, rb)) return std::nullopt;
  std::string op = text.substr(at, len);
  if (op == "=") return a == b;
  if (op == "<>") return a != b;
  if (op == "<") return a < b;
  if (op == ">") return a > b;
  if (op == "<=") return a <= b;
  return a >= b;
}

// Must agree with children(), which gives entries for just these two kinds; a string is shown
// whole as text.
bool ProgramView::expandable(const Place& p) const {
  const std::string& k = dbg_.types[std::size_t(p.type)].kind;
  return k == "array" || k == "record";
}

// Gives each element or field with its own Place, ready for format() or another call. An array of
// 2-byte elements 1..3 at 1000 yields [1] at 1000, [2] at 1002 and [3] at 1004.
std::vector<std::pair<std::string, Place>> ProgramView::children(const Place& p) const {
  std::vector<std::pair<std::string, Place>> out;
  const DbgType& t = dbg_.types[std::size_t(p.type)];
  if (t.kind == "array") {
    int es = dbg_.types[std::size_t(t.element)].size;
    const DbgType* idx = t.index >= 0 ? &dbg_.types[std::size_t(t.index)] : nullptr;
    bool chars = idx && (idx->kind == "char" || (idx->kind == "subrange" && idx->base >= 0 &&
                                                  dbg_.types[std::size_t(idx->base)].kind == "char"));
    // Large arrays are cut at 10000 entries to bound the list, with no sign to the caller that
    // more exist.
    for (std::int64_t i = t.low; i <= t.high && out.size() < 10000; ++i) {
      std::string name = chars ? charLiteral(std::string(1, char(i))) : ordinalText(t.index, i);
      out.emplace_back("[" + name + "]", Place{p.linear + std::uint32_t((i - t.low) * es), t.element});
    }
  } else if (t.kind == "record") {
    for (const auto& f : t.fields) out.emplace_back(f.name, Place{p.linear + std::uint32_t(f.offset), f.type});
  }
  return out;
}

// Renders a value by its kind, calling itself for elements and fields. A pointer is shown as its
// address and not followed, so linked structures cannot make this run in circles.
std::string ProgramView::format(const Place& p, int depth) const {
  if (p.type < 0) return "?";
  const DbgType& t = dbg_.types[std::size_t(p.type)];
  const std::string& k = t.kind;
  if (k == "integer" || k == "smallint" || k == "shortint") return std::to_string(ordinal(p));
  if (k == "subrange" || k == "enum") return ordinalText(p.type, ordinal(p));
  if (k == "set") {
    // The elements, runs of three or more as a range: [A, C..E].
    std::vector<std::int64_t> in;
    // For a set, low and high are byte numbers, and bit i of byte b stands for element b * 8 + i.
    // With low 8, bit 1 of the first stored byte is 8 * 8 + 1 = 65, the character A.
    for (std::int64_t b = t.low; b <= t.high; ++b) {
      std::uint8_t bits = byte(p.linear + std::uint32_t(b - t.low));
      for (int i = 0; i < 8; ++i)
        if (bits & (1 << i)) in.push_back(b * 8 + i);
    }
    std::string out = "[";
    for (std::size_t i = 0; i < in.size();) {
      std::size_t j = i;
      while (j + 1 < in.size() && in[j + 1] == in[j] + 1) ++j;
      if (i) out += ", ";
      out += ordinalText(t.element, in[i]);
      // Elements 1, 2, 5, 6, 7 come out as 1, 2, 5..7: a pair is written out, and only a longer
      // run becomes a range.
      if (j >= i + 2) out += ".." + ordinalText(t.element, in[j]);
      else if (j == i + 1) out += ", " + ordinalText(t.element, in[j]);
      i = j + 1;
    }
    return out + "]";
  }
  if (k == "char") return charLiteral(std::string(1, char(byte(p.linear))));
  if (k == "boolean") return byte(p.linear) ? "TRUE" : "FALSE";
  if (k == "real") {
    std::uint32_t bits = dword(p.linear);
    float f;
    std::memcpy(&f, &bits, 4);
    return formatReal(f);
  }
  if (k == "pointer") {
    std::uint32_t far = dword(p.linear);
    return far == 0 ? "NIL" : hex4(far >> 16) + ":" + hex4(far);
  }
  if (k == "text") return "TEXT " + hex4(dword(p.linear) >> 16) + ":" + hex4(dword(p.linear));
  // A STRING[n] and any ARRAY [0..n] OF CHAR hold text ended by a zero.
  bool text = k == "array" && t.low == 0 && t.element >= 0 && dbg_.types[std::size_t(t.element)].kind == "char";
  if (k == "string" || text) {
    std::string s;
    // The size bounds the text when no terminating zero is there.
    for (int i = 0; i < t.size; ++i) {
      std::uint8_t c = byte(p.linear + std::uint32_t(i));
      if (c == 0) break;
      s += char(c);
    }
    return charLiteral(s);
  }
  if (k == "array" || k == "record") {
    // Cuts deep nesting so that the text stays short; the inner values remain reachable through
    // children().
    if (depth > 3) return "(...)";
    std::vector<std::pair<std::string, Place>> items = children(p);
    std::string out = "(";
    for (std::size_t i = 0; i < items.size(); ++i) {
      // The limit applies to a record's fields as well as to an array's elements.
      if (i == kMaxShown) {
        out += ", ...";
        break;
      }
      if (i) out += k == "array" ? ", " : "; ";
      if (k == "record") out += items[i].first + ": ";
      out += format(items[i].second, depth + 1);
    }
    return out + ")";
  }
  return "?";
}

// A type without a name is described from its parts, recursing into the element or target until a
// named or simple type ends it.
std::string ProgramView::typeName(int type) const {
  if (type < 0) return "";
  const DbgType& t = dbg_.types[std::size_t(type)];
  if (!t.name.empty()) return t.name;
  if (t.kind == "array") return "ARRAY [" + std::to_string(t.low) + ".." + std::to_string(t.high) + "] OF " + typeName(t.element);
  if (t.kind == "subrange") return std::to_string(t.low) + ".." + std::to_string(t.high);
  if (t.kind == "pointer") return t.target >= 0 ? "^" + typeName(t.target) : "POINTER";
  if (t.kind == "record") return "RECORD";
  return upper(t.kind);
}

// Parses the text by the type's kind, checks its range, and stores the value in little-endian
// order through the target. Nothing is stored unless the whole text is accepted. Structured values
// are refused; their scalars have to be set one at a time.
bool ProgramView::assign(const Place& p, const std::string& textIn, std::string& why) {
  const DbgType& t = dbg_.types[std::size_t(p.type)];
  std::string text = textIn;
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.pop_back();
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.erase(0, 1);
  std::string kind = t.kind;
  std::int64_t low = 0, high = 0;
  // A subrange is parsed as its base type, with its own limits kept for the range checks.
  if (kind == "subrange") {
    low = t.low;
    high = t.high;
    kind = t.base >= 0 ? dbg_.types[std::size_t(t.base)].kind : "integer";
  }
  // Reads decimal, or hexadecimal after $, with the minus in front: -$10 is -16. The whole text
  // must be used and must fit 64 bits.
  auto integer = [&](std::int64_t& v) {
    std::string s = text;
    bool neg = !s.empty() && s[0] == '-';
    if (neg) s.erase(0, 1);
    int base = 10;
    if (!s.empty() && s[0] == '$') {
      base = 16;
      s.erase(0, 1);
    }
    auto r = std::from_chars(s.data(), s.data() + s.size(), v, base);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return false;
    if (neg) v = -v;
    return true;
  };
  std::int64_t v = 0;
  std::uint8_t bytes[4] = {};
  int size = 0;
  if (kind == "enum") {
    std::optional<std::int64_t> e = enumConstant(text);
    const DbgType& et = t.kind == "enum" ? t : dbg_.types[std::size_t(t.base)];
    // Finding the constant in some enum is not enough; it must be one of this type's names.
    if (!e || std::find(et.names.begin(), et.names.end(), upper(text)) == et.names.end()) {
      why = "one of the type's constants expected";
      return false;
    }
    v = *e;
    size = et.size;
  } else if (kind == "integer" || kind == "smallint" || kind == "shortint") {
    if (!integer(v)) {
      why = "an integer expected";
      return false;
    }
    std::int64_t lo = kind == "integer" ? INT32_MIN : kind == "smallint" ? -32768 : -128;
    std::int64_t hi = kind == "integer" ? INT32_MAX : kind == "smallint" ? 32767 : 127;
    if (t.kind == "subrange") lo = low, hi = high;
    if (v < lo || v > hi) {
      why = "value out of range " + std::to_string(lo) + ".." + std::to_string(hi);
      return false;
    }
    size = kind == "smallint" ? 2 : kind == "shortint" ? 1 : 4;
  } else if (kind == "char") {
    if (text.size() == 3 && text[0] == '\'' && text[2] == '\'') v = static_cast<unsigned char>(text[1]);
    else if (text == "''''") v = '\'';
    else if (text.size() > 1 && text[0] == '#') {
      // integer() reads the shared text, so cutting off the # leaves just the code for it; #65 and
      // #$41 both give A.
      text.erase(0, 1);
      if (!integer(v) || v < 0 || v > 255) {
        why = "a character code 0..255 expected";
        return false;
      }
    } else {
      why = "a character expected, as 'c' or #n";
      return false;
    }
    size = 1;
  } else if (kind == "boolean") {
    std::string u = upper(text);
    if (u != "TRUE" && u != "FALSE") {
      why = "TRUE or FALSE expected";
      return false;
    }
    // TRUE is stored with all bits set, as the program keeps it, so the byte becomes FFh and not
    // 1.
    v = u == "TRUE" ? -1 : 0;
    size = 1;
  } else if (kind == "real") {
    char* end = nullptr;
    float f = std::strtof(text.c_str(), &end);
    if (text.empty() || *end) {
      why = "a real number expected";
      return false;
    }
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    // The float's bit pattern is what gets stored, so it travels in v as an unsigned number and
    // not as a converted value.
    v = bits;
    size = 4;
  } else if (kind == "pointer") {
    unsigned seg = 0, off = 0;
    // Catches trailing text: with a character left over sscanf fills three items, and the test for
    // exactly two fails.
    char extra;
    if (upper(text) == "NIL") v = 0;
    else if (std::sscanf(text.c_str(), "%x:%x%c", &seg, &off, &extra) == 2 && seg <= 0xFFFF && off <= 0xFFFF)
      v = (std::int64_t(seg) << 16) | off;
    else {
      why = "NIL or SSSS:OOOO expected";
      return false;
    }
    size = 4;
  } else {
    why = "only a scalar can be set";
    return false;
  }
  if (t.kind == "subrange") {
    // The limits are compared with TRUE as 1, although v holds the -1 that is to be stored.
    std::int64_t ord = kind == "boolean" ? (v ? 1 : 0) : v;
    if (kind != "integer" && (ord < low || ord > high)) {
      why = "value out of range";
      return false;
    }
    // The subrange's own storage size counts, which may differ from its base type's; writing the
    // base's size could overwrite the neighbouring variable.
    size = t.size;
  }
  // Low byte first, and negative values in two's complement: -2 gives FE FF FF FF, of which a
  // smallint stores the first two. A pointer 1234:0010 becomes 10 00 34 12, offset before segment.
  for (int i = 0; i < 4; ++i) bytes[i] = std::uint8_t(std::uint64_t(v) >> (8 * i));
  t_.store(p.linear, bytes, std::uint32_t(size));
  return true;
}

}  // namespace dosrun
