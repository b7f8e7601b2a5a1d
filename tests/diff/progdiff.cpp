// Random-program differential test: generates well-defined programs (every
// scalar type, arrays, a record, a heap record through a pointer, routines
// with value, CONST and VAR parameters and a nested routine reaching its
// parent's locals, every statement; in half of them string joins,
// comparisons and results, signs inside terms, INC(v, n), and a function
// working with sets and an enumeration), works out on the host what each
// program writes, compiles it plain, with -O and with -O2, runs each under
// dosrun and compares them with the host's values.
//   tarn_progdiff TARN DOSRUN [--count N] [--seed S] [--keep DIR]
// Exit status 0 when every program agreed; the first disagreement is shown
// with its source.
//   tarn_progdiff --write DIR [--count N] [--seed S]
// only writes the programs, as DIR/diffSEED.pas, for other checks.
#include <unistd.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <bitset>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Each program is built twice in parallel: as Pascal text and as closures that do the same work on
// a model of its memory. Build fills the globals, generates the routines, then the main block; it
// joins the texts into Source and runs the main closures to get Expected. Expressions and
// statements recurse under a depth count and draw from one seeded generator, so the order of draws
// decides the program. Closures reach memory by name through Env, whose scopes are pushed and
// popped by the routine models. The main function then compiles Source in three modes and stops at
// the first failure.
enum Ty { Int, Small, Short, Chr, Bool, Real };

// A storage location of the host model: its type and its raw bits.
struct Loc {
  Ty T;
  // Bits holds the stored pattern only, without extension: a BOOLEAN that is TRUE is 0xFF, a
  // SMALLINT of -1 is 0xFFFF, a REAL its 4-byte float pattern. Go through Load and StoreTo, since
  // they apply the width and sign rules of T.
  uint32_t Bits = 0;
};

// Widens a location to the 32-bit slot that expressions work on. SMALLINT, SHORTINT and BOOLEAN
// are sign-extended, so TRUE reads as -1; CHAR is zero-extended, so code 200 stays 200. INTEGER
// comes back whole, and a REAL comes back as its bit pattern, not as a number.
int32_t Load(const Loc& l) {
  switch (l.T) {
    case Small: return static_cast<int16_t>(l.Bits);
    case Short: case Bool: return static_cast<int8_t>(l.Bits);
    case Chr: return static_cast<uint8_t>(l.Bits);
    default: return static_cast<int32_t>(l.Bits);
  }
}

// Cuts a slot to the width of the location, with no range check. Storing 40000 in a SMALLINT keeps
// 0x9C40, which Load gives back as -25536. The Loc must have its T set first, because T alone
// chooses the width.
void StoreTo(Loc& l, int32_t v) {
  uint32_t u = static_cast<uint32_t>(v);
  switch (l.T) {
    case Small: l.Bits = u & 0xFFFF; break;
    case Short: case Bool: case Chr: l.Bits = u & 0xFF; break;
    default: l.Bits = u; break;
  }
}

// Every expression value travels as an int32_t, reals included, so AsReal and RealBits only change
// the view of the bits: 1.0 is 0x3F800000. The memcpy is the well-defined way to do this; a
// pointer cast would break the aliasing rules. To convert an integer to a real, cast it to float
// first and then take RealBits.
float AsReal(int32_t bits) {
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

int32_t RealBits(float f) {
  int32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Frames of the host model: name -> location; a VAR parameter names the
// caller's location.
struct Frame {
  std::map<std::string, Loc> L;
  // The pointers stay valid while other names are added, because a std::map does not move its
  // elements. The same holds for the Loc references that statement models keep while a body runs.
  std::map<std::string, Loc*> Ref;
  Loc& operator[](const std::string& n) { return L[n]; }
};

// Scopes follows the chain of calls, not the nesting of the source. That is enough because each
// routine model puts all its own parameters and locals in its frame, which hides equal names of a
// caller, and a nested routine runs directly above its parent's frame. A routine that reads a
// local missing from its frame could pick up its caller's.
struct Env {
  Frame* Globals;
  std::vector<Frame*> Scopes;  // innermost last
  std::map<std::string, std::string> Strings;  // the global string variables
  Loc& Find(const std::string& n) {
    for (auto it = Scopes.rbegin(); it != Scopes.rend(); ++it) {
      auto r = (*it)->Ref.find(n);
      if (r != (*it)->Ref.end()) return *r->second;
      auto f = (*it)->L.find(n);
      if (f != (*it)->L.end()) return f->second;
    }
    // An unknown name makes at() throw. Keys are compared as plain text, so an element must be
    // spelled just as Build entered it: "M[1,0]" without a space, although the Pascal text has one
    // after the comma.
    return Globals->L.at(n);
  }
};

// An expression: its Pascal text and how the host computes its slot.
struct Expr {
  std::string Text;
  Ty T;
  // Eval may run many times, once for each pass through a loop, so it must capture what it needs
  // by value and must not draw random numbers.
  std::function<int32_t(Env&)> Eval;
};

// Text and Run must describe the same actions in the same order. Text may hold more than one
// Pascal statement, as a REAL assignment does, so it may be inserted only where a statement list
// is allowed, for example between BEGIN and END.
struct Stmt {
  std::string Text;  // with a trailing newline per line
  std::function<void(Env&, std::string&)> Run;
};

// A string expression: its text and its value on the host.
struct SExpr {
  std::string Text;
  std::function<std::string(Env&)> Eval;
};

struct Routine {
  std::string Name;
  bool IsFunction;
  std::vector<std::pair<std::string, Ty>> Locals;
  std::vector<Stmt> Body;
  std::function<Expr()> Result;
};

class Gen {
 public:
  // Half the programs use strings, signs inside terms, INC(v, n) and the
  // set function; the others draw exactly the random numbers they always
  // drew, so that they stay the programs they were (the byte identity
  // check compares what two compilers make of those).
  // checks: the program is to run with -C, so no set element may lie outside
  // its set's range (that is error 201 there; without -C it is dropped).
  explicit Gen(uint32_t seed, bool checks = false)
      : rng_(seed), checks_(checks), strings_(((seed * 0x9E3779B9u) >> 31) != 0), sets_(strings_) {}

  std::string Source;
  std::string Expected;

  // Meant for one call per Gen: funcs_, procs_ and their models are added to and not cleared, so a
  // second call would start with the routines of the first.
  bool Build();

 private:
  std::mt19937 rng_;
  bool checks_;
  bool strings_;
  // Initialised from strings_, so it must stay declared after it: members are initialised in the
  // order of their declaration, whatever the constructor's list says.
  bool sets_;
  // Takes one number from the generator for each call, whatever n is, and needs n above 0. An
  // added, dropped or reordered call shifts all later draws and so turns the rest of the program
  // into another one for the same seed.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }
  bool Chance(int n) { return Pick(n) == 0; }

  // Names readable and writable in the routine being generated.
  struct Var {
    std::string Name;
    Ty T;
    bool Writable;
  };
  // This list is swapped as generation enters a routine or a loop body. Loop counters enter it
  // with Writable false: statements may read them but not assign them, so that each loop ends.
  // Build also enters the globals as not writable while it generates the INTEGER functions.
  std::vector<Var> vars_;
  // A function is added here only after its own text is complete. A body can therefore call
  // earlier functions but neither itself nor a later one, which keeps the calls free of cycles and
  // the programs finite.
  std::vector<std::string> funcs_;  // callable functions (INTEGER, two INTEGER values)
  std::map<std::string, std::function<int32_t(Env&, int32_t, int32_t)>> funcImpl_;
  std::vector<std::string> procs_;  // callable procedures (VAR INTEGER, INTEGER, CONST SMALLINT)
  std::map<std::string, std::function<void(Env&, Loc&, int32_t, int32_t, std::string&)>> procImpl_;
  // A loop takes a counter from the back while its body is generated and then returns it. Nested
  // loops thus never share one, and when none is left the loop is replaced by an assignment.
  std::vector<std::string> freeCounters_;  // loop counters not in use
  bool noOutput_ = false;                  // in a function: no WRITELN

  Expr Const(Ty t);
  Expr Leaf(Ty t);
  // An element of A, W or M with computed indexes; *name gets the host's
  // name of the element when the expression is evaluated.
  std::string Element(Ty& t, std::function<std::string(Env&)>& name);
  // Stops the mutual recursion of Element and Leaf. Leaf asks for an element only below 2, so an
  // index may itself contain an element, but the index of that inner element is built from
  // variables and constants.
  int elementDepth_ = 0;
  // The array that loop counters index: KA of the program, K1 to K6; LZ of
  // a function's own frame, I and J; none elsewhere.
  std::string countedArray_ = "KA";
  Expr IntE(int d);
  Expr BoolE(int d);
  Expr RealE(int d);
  Expr CharE(int d);
  Expr Of(Ty t, int d);
  Stmt Statement(int d);
  Stmt Assign(int d);
  // Strings: T0 and T1 are STRINGs, N0 a STRING[6]; SREP and SUP are
  // STRING functions.
  SExpr StringE(int d);
  SExpr StringLeaf();
  Stmt StringStatement(int d);
  std::vector<Stmt> Block(int n, int d);
  std::string Indexed(const std::string& arr, int n, int low, Expr& index);
  // A function of two INTEGER values that works with sets and an
  // enumeration; its text and its host model.
  void SetFunction(const std::string& name, std::string& decls);
};

bool IsIntTy(Ty t) { return t == Int || t == Small || t == Short; }

Expr Gen::Const(Ty t) {
  static const int32_t pool[] = {0, 1, 2, 3, 5, 7, 10, 100, 127, 128, 255, 256, 1000, 32767, 32768, 65535,
                                 100000, 2147483647, -1, -2, -7, -128, -129, -32768, -100000};
  Expr e;
  e.T = t;
  if (t == Real) {
    // These values print exactly enough with %g to be read back as the same float. Where %g drops
    // the point, as in 100, the text below gets ".0", since without it Pascal would see an
    // INTEGER. Negative values are put in brackets, so that they can follow an operator.
    static const float reals[] = {0.0f, 1.0f, 0.5f, 1.5f, 2.25f, -3.75f, 10.0f, 0.1f, 100.0f, -0.125f};
    float f = reals[Pick(10)];
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(f));
    e.Text = buf;
    if (e.Text.find('.') == std::string::npos) e.Text += ".0";
    if (f < 0) e.Text = "(" + e.Text + ")";
    int32_t b = RealBits(f);
    e.Eval = [b](Env&) { return b; };
    return e;
  }
  if (t == Bool) {
    bool v = Chance(2);
    e.Text = v ? "TRUE" : "FALSE";
    // TRUE is -1, all bits set, as a BOOLEAN loads with its sign. This is what lets NOT, AND, OR
    // and XOR on Booleans be modelled by the bitwise operators.
    e.Eval = [v](Env&) { return v ? -1 : 0; };
    return e;
  }
  if (t == Chr) {
    int v = 32 + Pick(95);
    // A quote would have to be doubled inside a Pascal character literal, so it is replaced by
    // another letter.
    if (v == '\'') v = 'q';
    e.Text = std::string("'") + static_cast<char>(v) + "'";
    e.Eval = [v](Env&) { return v; };
    return e;
  }
  int32_t v = pool[Pick(sizeof pool / sizeof pool[0])];
  e.Text = v < 0 ? "(" + std::to_string(v) + ")" : std::to_string(v);
  if (v == INT32_MIN) e.Text = "(-2147483647 - 1)";
  e.Eval = [v](Env&) { return v; };
  return e;
}

// Returns the Pascal designator and sets t to the element type and name to a closure that computes
// the model's key at run time. Both index expressions are drawn even if the chosen array uses one
// or none of them. They are separate declarators, which C++ evaluates in order; as arguments of
// one call their order, and with it the program, would depend on the compiler.
std::string Gen::Element(Ty& t, std::function<std::string(Env&)>& name) {
  ++elementDepth_;
  Expr i = Leaf(Int), j = Leaf(Int);
  --elementDepth_;
  auto ei = i.Eval, ej = j.Eval;
  std::vector<std::string> counters;
  for (const Var& v : vars_) {
    bool program = v.Name.size() == 2 && v.Name[0] == 'K' && v.Name[1] >= '1' && v.Name[1] <= '6';
    bool function = v.Name == "I" || v.Name == "J";
    // Only the counters of enclosing loops match, since they are in vars_ just while their loop's
    // body is generated. The Writable test matters for a name like "I", which must be a live
    // counter and not an ordinary variable.
    if (!v.Writable && ((countedArray_ == "KA" && program) || (countedArray_ == "LZ" && function)))
      counters.push_back(v.Name);
  }
  // A function inside a loop takes this path each time, because Chance(1) is always true; it still
  // uses up one draw. The main program takes it one time in three.
  if (!counters.empty() && Chance(countedArray_ == "LZ" ? 1 : 3)) {
    // Indexed by a loop's counter, which lies in -6..8, plus or minus a
    // little: elements of one statement that share their index variable.
    std::string c = counters[static_cast<size_t>(Pick(static_cast<int>(counters.size())))];
    std::string a = countedArray_;
    // The offset is -2..2, and with a counter in -6..8 the index stays within -8..10, the bounds
    // of both KA and LZ. A wider offset or longer loops would need larger arrays here, in Build
    // and in the function model.
    int32_t off = Pick(5) - 2;
    t = Int;
    name = [a, c, off](Env& env) { return a + "[" + std::to_string(Load(env.Find(c)) + off) + "]"; };
    return a + "[" + c + (off < 0 ? " - " + std::to_string(-off) : off > 0 ? " + " + std::to_string(off) : "") + "]";
  }
  int which = Pick(3);
  if (which == 0) {
    t = Int;
    // The mask keeps the index in range for negative values too: -7 AND 3 is 1, so the element is
    // A[2]. The text and the closure must apply the same mask and offset.
    name = [ei](Env& env) { return "A[" + std::to_string((ei(env) & 3) + 1) + "]"; };
    return "A[(" + i.Text + " AND 3) + 1]";
  }
  if (which == 1) {
    t = Small;
    name = [ei](Env& env) { return "W[" + std::to_string(ei(env) & 3) + "]"; };
    return "W[" + i.Text + " AND 3]";
  }
  t = Int;
  name = [ei, ej](Env& env) {
    int32_t a = (ei(env) & 1) + 1;
    return "M[" + std::to_string(a) + "," + std::to_string(ej(env) & 1) + "]";
  };
  return "M[(" + i.Text + " AND 1) + 1, " + j.Text + " AND 1]";
}

Expr Gen::Leaf(Ty t) {
  // Element sets e.T, so a request for an INTEGER may return a SMALLINT element of W. Callers read
  // the type from the result and not from what they asked for.
  if (IsIntTy(t) && elementDepth_ < 2 && Chance(5)) {
    Expr e;
    std::function<std::string(Env&)> name;
    e.Text = Element(e.T, name);
    e.Eval = [name](Env& env) { return Load(env.Find(name(env))); };
    return e;
  }
  if (t == Int && !vars_.empty() && Chance(12)) {
    // SIZEOF of a variable, a parameter (VAR and CONST ones included) or
    // the heap record: a constant whose designator is compiled all the same.
    const Var& v = vars_[static_cast<size_t>(Pick(static_cast<int>(vars_.size())))];
    bool heap = Chance(4);
    // Indexed by Ty, so the order must follow that enumeration. The heap record counts 8: an
    // INTEGER of 4, a SMALLINT of 2, and a CHAR and a SHORTINT of 1 each.
    static const int32_t sizes[] = {4, 2, 1, 1, 1, 4};  // Int, Small, Short, Chr, Bool, Real
    int32_t size = heap ? 8 : sizes[v.T];
    Expr e;
    e.T = Int;
    e.Text = "SIZEOF(" + (heap ? std::string("P^") : v.Name) + ")";
    e.Eval = [size](Env&) { return size; };
    return e;
  }
  std::vector<const Var*> fit;
  // The integer types stand in for one another here, which mixes widths within one expression. If
  // nothing fits, the result is a constant, and then the Chance in the next test is not drawn.
  for (const Var& v : vars_)
    if (v.T == t || (IsIntTy(t) && IsIntTy(v.T))) fit.push_back(&v);
  if (fit.empty() || Chance(4)) return Const(t);
  const Var* v = fit[static_cast<size_t>(Pick(static_cast<int>(fit.size())))];
  Expr e;
  e.T = v->T;
  // The closure needs its own copy of the name: v points into vars_, which is replaced or
  // shortened long before the model runs.
  std::string name = v->Name;
  e.Text = name;
  // A dotted or indexed name is one of the fixed designators below.
  e.Eval = [name](Env& env) { return Load(env.Find(name)); };
  return e;
}

// Joins two operands in brackets, so the result does not depend on Pascal's precedence. Eval runs
// the left operand first and always runs both. The order counts, because a function called in one
// operand may assign elements of A, W or M that the other reads.
Expr Bin(const Expr& a, const std::string& op, const Expr& b, Ty t, std::function<int32_t(int32_t, int32_t)> f) {
  Expr e;
  e.T = t;
  e.Text = "(" + a.Text + " " + op + " " + b.Text + ")";
  auto ea = a.Eval, eb = b.Eval;
  e.Eval = [ea, eb, f](Env& env) {
    int32_t x = ea(env);
    int32_t y = eb(env);
    return f(x, y);
  };
  return e;
}

Expr Gen::IntE(int d) {
  // strings_ is tested before Chance on purpose: in the programs without strings no number is
  // drawn here, and their later draws stay as they were.
  if (strings_ && d > 0 && Chance(12)) {
    // A sign inside a term: a * -b, a DIV -k.
    Expr a = IntE(d - 1);
    if (Chance(2)) {
      Expr b = IntE(d - 1);
      Expr e;
      e.T = a.T;
      e.Text = "(" + a.Text + " * -" + b.Text + ")";
      auto ea = a.Eval, eb = b.Eval;
      e.Eval = [ea, eb](Env& env) {
        uint32_t x = static_cast<uint32_t>(ea(env));
        // Negating and multiplying as unsigned lets both wrap at 32 bits; signed overflow would be
        // undefined in C++. Thus 3 * -(-2147483648) gives -2147483648 and no error.
        return static_cast<int32_t>(x * (0u - static_cast<uint32_t>(eb(env))));
      };
      return e;
    }
    int32_t k = 2 + Pick(9);  // not 1: -2147483648 DIV -1 overflows
    Expr e;
    e.T = a.T;
    e.Text = "(" + a.Text + " DIV -" + std::to_string(k) + ")";
    auto ea = a.Eval;
    e.Eval = [ea, k](Env& env) { return static_cast<int32_t>(static_cast<int64_t>(ea(env)) / -k); };
    return e;
  }
  // The depth goes down by one at each operator, and at 0 only a leaf remains. The one-in-five
  // chance before that varies the shape of the trees.
  if (d <= 0 || Chance(5)) return Leaf(Int);
  switch (Pick(12)) {
    case 0: case 1: case 2: {
      static const char* ops[] = {"+", "-", "*", "AND", "OR", "XOR"};
      int k = Pick(6);
      Expr a = IntE(d - 1), b = IntE(d - 1);
      // The type passed on is the left operand's, but it is only a label: the value keeps all 32
      // bits until it is stored. With S0 at 32767, S0 + 1 is 32768 here and becomes -32768 only
      // when assigned to a SMALLINT.
      return Bin(a, ops[k], b, a.T, [k](int32_t x, int32_t y) {
        uint32_t u = static_cast<uint32_t>(x), v = static_cast<uint32_t>(y);
        switch (k) {
          case 0: return static_cast<int32_t>(u + v);
          case 1: return static_cast<int32_t>(u - v);
          case 2: return static_cast<int32_t>(u * v);
          case 3: return static_cast<int32_t>(u & v);
          case 4: return static_cast<int32_t>(u | v);
          default: return static_cast<int32_t>(u ^ v);
        }
      });
    }
    case 3: {  // DIV, MOD by 1..8
      bool mod = Chance(2);
      Expr a = IntE(d - 1), b = IntE(d - 1);
      Expr e;
      e.T = a.T;
      e.Text = "(" + a.Text + (mod ? " MOD " : " DIV ") + "((" + b.Text + " AND 7) + 1))";
      auto ea = a.Eval, eb = b.Eval;
      e.Eval = [ea, eb, mod](Env& env) {
        // The divisor is 1..8, so it can be neither 0 nor -1, the two cases in which division
        // fails. C++ truncates toward zero, and the model expects the same of DIV and MOD: -7 DIV
        // 4 is -1 and -7 MOD 4 is -3.
        int32_t x = ea(env), y = (eb(env) & 7) + 1;
        return mod ? x % y : x / y;
      };
      return e;
    }
    case 4: {  // shifts
      bool left = Chance(2);
      Expr a = IntE(d - 1);
      Expr b = Chance(2) ? Const(Int) : IntE(d - 1);
      // Both shifts work on the unsigned value, so SHR brings in zeros: -1 SHR 28 is 15. The count
      // is reduced to its low five bits, as 32-bit x86 shifts do, since C++ leaves counts of 32 or
      // more undefined; a count of -1 shifts by 31.
      return Bin(a, left ? "SHL" : "SHR", b, a.T, [left](int32_t x, int32_t y) {
        uint32_t u = static_cast<uint32_t>(x);
        return static_cast<int32_t>(left ? u << (y & 31) : u >> (y & 31));
      });
    }
    case 5: {  // sign, NOT, ABS, SQR
      Expr a = IntE(d - 1);
      int k = Pick(4);
      static const char* pre[] = {"(-", "(NOT ", "ABS(", "SQR("};
      Expr e;
      e.T = a.T;
      e.Text = pre[k] + a.Text + ")";
      auto ea = a.Eval;
      e.Eval = [ea, k](Env& env) {
        uint32_t u = static_cast<uint32_t>(ea(env));
        switch (k) {
          case 0: return static_cast<int32_t>(0u - u);
          case 1: return static_cast<int32_t>(~u);
          // ABS is computed without sign so that -2147483648 maps to itself instead of
          // overflowing. SQR wraps in the same way: SQR(65536) is 0.
          case 2: return static_cast<int32_t>(static_cast<int32_t>(u) < 0 ? 0u - u : u);
          default: return static_cast<int32_t>(u * u);
        }
      };
      return e;
    }
    case 6: {  // ORD of a character or a Boolean, PRED, SUCC
      Expr a = Chance(2) ? CharE(d - 1) : BoolE(d - 1);
      Expr e;
      e.T = Int;
      int k = Pick(3);
      e.Text = (k == 0 ? "ORD(" : k == 1 ? "ORD(PRED(" : "ORD(SUCC(") + a.Text + (k ? "))" : ")");
      auto ea = a.Eval;
      e.Eval = [ea, k](Env& env) {
        // PRED and SUCC are computed on the widened slot and not cut back to a byte. So
        // ORD(PRED(CHR(0))) is -1 and ORD(SUCC(TRUE)) is 0.
        return static_cast<int32_t>(static_cast<uint32_t>(ea(env)) + (k == 1 ? ~0u : k == 2 ? 1u : 0u));
      };
      return e;
    }
    case 7: {  // ROUND and TRUNC
      Expr a = RealE(d - 1);
      bool trunc = Chance(2);
      Expr e;
      e.T = Int;
      e.Text = (trunc ? "TRUNC(" : "ROUND(") + a.Text + ")";
      auto ea = a.Eval;
      e.Eval = [ea, trunc](Env& env) {
        // nearbyint follows the current rounding mode, by default to the nearest with ties to
        // even, so ROUND(2.5) is 2 and ROUND(3.5) is 4. The range test below is written as a
        // negation so that a NaN, for which both comparisons are false, also takes the
        // out-of-range path.
        double r = trunc ? std::trunc(AsReal(ea(env))) : std::nearbyint(AsReal(ea(env)));
        // Out of range (or NaN) the x87 stores its integer indefinite.
        if (!(r >= -2147483648.0 && r <= 2147483647.0)) return INT32_MIN;
        return static_cast<int32_t>(r);
      };
      return e;
    }
    case 8:
      if (!funcs_.empty()) {
        std::string f = funcs_[static_cast<size_t>(Pick(static_cast<int>(funcs_.size())))];
        Expr a = IntE(d - 1), b = IntE(d - 1);
        Expr e;
        e.T = Int;
        e.Text = f + "(" + a.Text + ", " + b.Text + ")";
        auto ea = a.Eval, eb = b.Eval;
        // The model is copied into the closure, so the expression does not look up the map again
        // when it runs. Arguments are evaluated left to right before the callee's frame exists,
        // hence in the caller's scopes.
        auto impl = funcImpl_[f];
        e.Eval = [ea, eb, impl](Env& env) {
          int32_t x = ea(env);
          int32_t y = eb(env);
          return impl(env, x, y);
        };
        return e;
      }
      // Without a callable function, as while the first one is being generated, this case becomes
      // a leaf.
      [[fallthrough]];
    default:
      return Leaf(Int);
  }
}

Expr Gen::CharE(int d) {
  if (d <= 0 || Chance(2)) return Leaf(Chr);
  Expr a = IntE(d - 1);
  Expr e;
  e.T = Chr;
  e.Text = "CHR(" + a.Text + " AND 255)";
  auto ea = a.Eval;
  e.Eval = [ea](Env& env) { return ea(env) & 255; };
  return e;
}

Expr Gen::BoolE(int d) {
  if (d <= 0 || Chance(6)) return Leaf(Bool);
  int k = Pick(6);
  if (k <= 2) {  // relations of integers, characters or reals
    static const char* ops[] = {"<", "<=", "<>", "=", ">", ">="};
    int o = Pick(6);
    Ty t = k == 0 ? Int : k == 1 ? Chr : Real;
    Expr a = Of(t, d - 1), b = Of(t, d - 1);
    bool real = t == Real;
    return Bin(a, ops[o], b, Bool, [o, real](int32_t x, int32_t y) {
      bool r;
      if (real) {
        float f = AsReal(x), g = AsReal(y);
        r = o == 0 ? f < g : o == 1 ? f <= g : o == 2 ? f != g : o == 3 ? f == g : o == 4 ? f > g : f >= g;
      } else {
        r = o == 0 ? x < y : o == 1 ? x <= y : o == 2 ? x != y : o == 3 ? x == y : o == 4 ? x > y : x >= y;
      }
      // The result must be -1 or 0, the slot form of a BOOLEAN, and not C++'s 1: ~1 is -2, which
      // would still count as TRUE after NOT.
      return r ? -1 : 0;
    });
  }
  if (k == 3) {
    Expr a = BoolE(d - 1);
    Expr e;
    e.T = Bool;
    e.Text = "(NOT " + a.Text + ")";
    auto ea = a.Eval;
    e.Eval = [ea](Env& env) { return ~ea(env); };
    return e;
  }
  static const char* ops[] = {"AND", "OR", "XOR"};
  int o = Pick(3);
  Expr a = BoolE(d - 1), b = BoolE(d - 1);
  // AND and OR are modelled without short circuit: Bin has already evaluated both sides, so a
  // function called in the right operand takes effect even when the left one is FALSE.
  return Bin(a, ops[o], b, Bool, [o](int32_t x, int32_t y) { return o == 0 ? x & y : o == 1 ? x | y : x ^ y; });
}

Expr Gen::RealE(int d) {
  if (d <= 0 || Chance(4)) {
    if (Chance(3)) {  // an integer converted
      Expr a = Leaf(Int);
      Expr e;
      e.T = Real;
      e.Text = "(" + a.Text + " + 0.0)";
      auto ea = a.Eval;
      // The added 0.0 is what makes the Pascal operation a real one. The value is rounded to a
      // 4-byte float, so 16777217 becomes 16777216.
      e.Eval = [ea](Env& env) { return RealBits(static_cast<float>(ea(env)) + 0.0f); };
      return e;
    }
    return Leaf(Real);
  }
  int k = Pick(5);
  if (k == 4) {  // division by a constant that is not 0
    static const float divisors[] = {2.0f, 0.5f, -4.0f, 3.0f, 10.0f};
    int i = Pick(5);
    float q = divisors[i];
    Expr a = RealE(d - 1);
    Expr e;
    e.T = Real;
    char buf[32];
    // Each divisor is exact with one decimal, so the text and the host use the same value. A
    // divisor such as 0.25 would print as 0.2 and make the two differ.
    std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(q));
    e.Text = "(" + a.Text + " / (" + buf + "))";
    auto ea = a.Eval;
    e.Eval = [ea, q](Env& env) { return RealBits(AsReal(ea(env)) / q); };
    return e;
  }
  if (k == 3) {
    Expr a = RealE(d - 1);
    Expr e;
    e.T = Real;
    e.Text = "(-" + a.Text + ")";
    auto ea = a.Eval;
    e.Eval = [ea](Env& env) { return RealBits(-AsReal(ea(env))); };
    return e;
  }
  static const char* ops[] = {"+", "-", "*"};
  // At most one integer operand: two would make an integer operation.
  bool intLeft = Chance(4);
  Expr a = intLeft ? IntE(0) : RealE(d - 1), b = !intLeft && Chance(4) ? IntE(0) : RealE(d - 1);
  // An integer operand must be converted, a real one only reinterpreted, and the flags record
  // which is which. Taking the integer 1 as float bits would give a tiny number instead of 1.0.
  // The volatile variables make each operand pass through a 4-byte float before the operation.
  bool ai = a.T != Real, bi = b.T != Real;
  Expr e = Bin(a, ops[k], b, Real, [k, ai, bi](int32_t x, int32_t y) {
    volatile float f = ai ? static_cast<float>(x) : AsReal(x);
    volatile float g = bi ? static_cast<float>(y) : AsReal(y);
    float r = k == 0 ? f + g : k == 1 ? f - g : f * g;
    return RealBits(r);
  });
  return e;
}

Expr Gen::Of(Ty t, int d) {
  switch (t) {
    case Bool: return BoolE(d);
    case Chr: return CharE(d);
    case Real: return RealE(d);
    default: return IntE(d);
  }
}

// A real value is kept small, so that products stay finite and ROUND fits.
bool Tame(float f) { return std::isfinite(f) && std::fabs(f) < 1e5f; }

// Needs at least one writable entry in vars_, or Pick(0) would divide by zero. Code that generates
// statements must therefore set up vars_ first; the set function and the nested function, which
// have no writable names, generate expressions only.
Stmt Gen::Assign(int d) {
  std::vector<const Var*> w;
  for (const Var& v : vars_)
    if (v.Writable) w.push_back(&v);
  const Var* v = w[static_cast<size_t>(Pick(static_cast<int>(w.size())))];
  if (Chance(5)) {
    // An element with computed indexes: the indexes come before the value.
    Ty t;
    std::function<std::string(Env&)> name;
    std::string target = Element(t, name);
    Expr e = IntE(d);
    Stmt s;
    s.Text = target + " := " + e.Text + ";\n";
    auto ee = e.Eval;
    s.Run = [name, ee](Env& env, std::string&) {
      std::string n = name(env);
      int32_t x = ee(env);
      // StoreTo cuts the value to the element's own type, so the same code serves the INTEGER
      // arrays and the SMALLINT array W.
      StoreTo(env.Find(n), x);
    };
    return s;
  }
  // A SMALLINT or SHORTINT target gets a full 32-bit expression, and the store cuts it. This tests
  // narrowing on assignment as well as the expression itself.
  Expr e = Of(v->T == Small || v->T == Short ? Int : v->T, d);
  if (IsIntTy(v->T) && Chance(3)) {
    // v := v op e, which -O does on the variable itself.
    static const char* ops[] = {"+", "-", "AND", "OR", "XOR"};
    int k = Pick(5);
    Expr self;
    self.T = v->T;
    self.Text = v->Name;
    std::string n = v->Name;
    self.Eval = [n](Env& env) { return Load(env.Find(n)); };
    // The expression drawn above is used up even when a constant replaces it. The update wraps at
    // 32 bits and is then cut again by the store.
    Expr rhs = Chance(2) ? Const(Int) : e;
    e = Bin(self, ops[k], rhs, v->T, [k](int32_t x, int32_t y) {
      uint32_t u = static_cast<uint32_t>(x), w = static_cast<uint32_t>(y);
      return static_cast<int32_t>(k == 0 ? u + w : k == 1 ? u - w : k == 2 ? u & w : k == 3 ? u | w : u ^ w);
    });
  }
  if (v->T == Real && e.T != Real) e.T = Real;
  Stmt s;
  std::string name = v->Name;
  bool toReal = v->T == Real;
  s.Text = name + " := " + e.Text + ";\n";
  auto ee = e.Eval;
  s.Run = [name, ee, toReal](Env& env, std::string&) {
    int32_t x = ee(env);
    if (toReal && !Tame(AsReal(x))) x = RealBits(1.0f);
    StoreTo(env.Find(name), x);
  };
  if (toReal) {
    // The program tames the value the same way the host does.
    s.Text = "T_R := " + e.Text + ";\nIF (T_R > -100000.0) AND (T_R < 100000.0) THEN " + name + " := T_R ELSE " + name +
             " := 1.0;\n";
  }
  return s;
}

std::vector<Stmt> Gen::Block(int n, int d) {
  std::vector<Stmt> b;
  for (int i = 0; i < n; ++i) b.push_back(Statement(d));
  return b;
}

std::string Join(const std::vector<Stmt>& b) {
  std::string t;
  for (const Stmt& s : b) t += s.Text;
  return t;
}

void RunAll(const std::vector<Stmt>& b, Env& env, std::string& out) {
  for (const Stmt& s : b) s.Run(env, out);
}

std::string Str(int32_t v) { return std::to_string(v); }

Stmt Gen::Statement(int d) {
  if (strings_ && Chance(7)) return StringStatement(d);
  // At depth 0 only assignments and output remain, which ends the recursion. The other kinds pass
  // d - 1 to their bodies.
  int k = d <= 0 ? Pick(3) : Pick(10);
  Stmt s;
  if (k == 2 && noOutput_) k = 0;
  switch (k) {
    case 0: case 1: return Assign(2);
    case 2: {
      Expr e = Chance(3) ? BoolE(2) : IntE(3);
      bool isBool = e.T == Bool;
      // Booleans are written through ORD, so the program prints -1 or 0, the same digits that the
      // host gets from the slot.
      s.Text = "WRITELN(" + (isBool ? "ORD(" + e.Text + ")" : e.Text) + ");\n";
      auto ee = e.Eval;
      s.Run = [ee](Env& env, std::string& out) { out += Str(ee(env)) + "\n"; };
      return s;
    }
    case 3: {  // IF
      Expr c = BoolE(2);
      auto th = Block(1 + Pick(2), d - 1);
      bool hasElse = Chance(2);
      auto el = hasElse ? Block(1 + Pick(2), d - 1) : std::vector<Stmt>{};
      s.Text = "IF " + c.Text + " THEN BEGIN\n" + Join(th) + "END" + (hasElse ? " ELSE BEGIN\n" + Join(el) + "END" : "") + ";\n";
      auto ce = c.Eval;
      s.Run = [ce, th, el](Env& env, std::string& out) {
        if (ce(env) != 0) RunAll(th, env, out);
        else RunAll(el, env, out);
      };
      return s;
    }
    case 4: {  // FOR with a counter of its own
      // The bound is drawn before the counter joins vars_, so it cannot refer to the counter. It
      // is also drawn when a constant bound is used in the end, which keeps the number of draws
      // independent of that choice.
      if (freeCounters_.empty()) return Assign(2);
      std::string c = freeCounters_.back();
      freeCounters_.pop_back();
      bool down = Chance(2);
      // The start is -1..3 and the end at most 4 away from it, so the counter stays small enough
      // for the KA and LZ indexes. The computed bound is 0..3 and may lie on the wrong side: from
      // -1 DOWNTO 2 the body does not run at all.
      int32_t a = Pick(5) - 1, b = a + (down ? -Pick(5) : Pick(5));
      bool exprBound = Chance(3);
      Expr be = IntE(1);
      vars_.push_back({c, Int, false});
      auto body = Block(1 + Pick(2), d - 1);
      vars_.pop_back();
      freeCounters_.push_back(c);
      std::string bound = exprBound ? "(" + be.Text + ") AND 3" : Str(b);
      s.Text = "FOR " + c + " := " + Str(a) + (down ? " DOWNTO " : " TO ") + bound + " DO BEGIN\n" + Join(body) + "END;\n";
      auto bev = be.Eval;
      s.Run = [c, a, b, down, exprBound, bev, body](Env& env, std::string& out) {
        // The limit is evaluated once, before the counter is set, and a body that changes the
        // variables in it does not change the number of passes. FOR from 1 TO 3 runs three times
        // and leaves the counter of the model at 4.
        int32_t last = exprBound ? (bev(env) & 3) : b;
        Loc& l = env.Find(c);
        StoreTo(l, a);
        while (down ? Load(l) >= last : Load(l) <= last) {
          RunAll(body, env, out);
          int32_t v = Load(l);
          StoreTo(l, down ? v - 1 : v + 1);
          if (v == last) break;
        }
      };
      return s;
    }
    case 5: {  // WHILE and REPEAT over a counter of their own
      if (freeCounters_.empty()) return Assign(2);
      std::string c = freeCounters_.back();
      freeCounters_.pop_back();
      int32_t n = Pick(4);
      vars_.push_back({c, Int, false});
      auto body = Block(1 + Pick(2), d - 1);
      vars_.pop_back();
      freeCounters_.push_back(c);
      bool repeat = Chance(2);
      if (repeat)
        s.Text = c + " := 0;\nREPEAT\n" + Join(body) + c + " := " + c + " + 1\nUNTIL " + c + " >= " + Str(n) + ";\n";
      else
        s.Text = c + " := 0;\nWHILE " + c + " < " + Str(n) + " DO BEGIN\n" + Join(body) + c + " := " + c + " + 1\nEND;\n";
      s.Run = [c, n, body, repeat](Env& env, std::string& out) {
        Loc& l = env.Find(c);
        StoreTo(l, 0);
        if (repeat) {
          do {
            RunAll(body, env, out);
            StoreTo(l, Load(l) + 1);
          } while (!(Load(l) >= n));
        } else {
          while (Load(l) < n) {
            RunAll(body, env, out);
            StoreTo(l, Load(l) + 1);
          }
        }
      };
      return s;
    }
    case 6: {  // CASE
      Expr sel = IntE(2);
      struct Branch {
        std::vector<std::pair<int32_t, int32_t>> Labels;
        std::vector<Stmt> Body;
      };
      std::vector<Branch> branches;
      int nb = 1 + Pick(3);
      std::string t = "CASE " + sel.Text + " AND 7 OF\n";
      for (int i = 0; i < nb; ++i) {
        Branch br;
        int nl = 1 + Pick(2);
        for (int j = 0; j < nl; ++j) {
          // The selector is cut to 0..7, while a range may reach 9; such labels are simply never
          // selected. Labels of different branches may overlap.
          int32_t lo = Pick(8), hi = Chance(3) ? lo + Pick(3) : lo;
          br.Labels.push_back({lo, hi});
          t += (j ? ", " : "") + Str(lo) + (hi != lo ? ".." + Str(hi) : "");
        }
        br.Body = Block(1, d - 1);
        t += ": BEGIN\n" + Join(br.Body) + "END";
        t += i + 1 < nb ? ";\n" : "\n";  // no ";" before ELSE
        branches.push_back(br);
      }
      bool hasElse = Chance(2);
      std::vector<Stmt> el = hasElse ? Block(1, d - 1) : std::vector<Stmt>{};
      if (hasElse) t += "ELSE\n" + Join(el);
      t += "END;\n";
      s.Text = t;
      auto se = sel.Eval;
      // The first matching branch in source order wins: with 2..4 in the first branch and 3 in the
      // second, a selector of 3 runs the first. If nothing matches, the ELSE list runs, and it is
      // empty when there is no ELSE.
      s.Run = [se, branches, el](Env& env, std::string& out) {
        int32_t v = se(env) & 7;
        for (const Branch& br : branches)
          for (auto [lo, hi] : br.Labels)
            if (lo <= v && v <= hi) {
              RunAll(br.Body, env, out);
              return;
            }
        RunAll(el, env, out);
      };
      return s;
    }
    case 7: {  // a procedure call with a VAR argument
      if (procs_.empty()) return Assign(2);
      std::string p = procs_[static_cast<size_t>(Pick(static_cast<int>(procs_.size())))];
      std::vector<const Var*> w;
      for (const Var& v : vars_)
        if (v.Writable && v.T == Int) w.push_back(&v);
      if (w.empty()) return Assign(2);
      std::string target = w[static_cast<size_t>(Pick(static_cast<int>(w.size())))]->Name;
      Expr a = IntE(1), b = IntE(1);
      s.Text = p + "(" + target + ", " + a.Text + ", " + b.Text + ");\n";
      auto ea = a.Eval, eb = b.Eval;
      auto impl = procImpl_[p];
      s.Run = [target, ea, eb, impl](Env& env, std::string& out) {
        Loc& t = env.Find(target);
        int32_t x = ea(env);
        int32_t y = eb(env);
        // Q's third parameter is a SMALLINT, so the argument is cut to 16 bits at the call: 65535
        // arrives as -1. The target's location is found before the arguments are evaluated.
        impl(env, t, x, static_cast<int16_t>(y), out);
      };
      return s;
    }
    case 8: {  // INC, DEC
      std::vector<const Var*> w;
      for (const Var& v : vars_)
        if (v.Writable && IsIntTy(v.T)) w.push_back(&v);
      const Var* v = w[static_cast<size_t>(Pick(static_cast<int>(w.size())))];
      bool inc = Chance(2);
      std::string name = v->Name;
      if (strings_ && Chance(2)) {
        // INC(v, n) and DEC(v, n) with any integer expression.
        Expr n = IntE(2);
        s.Text = std::string(inc ? "INC(" : "DEC(") + name + ", " + n.Text + ");\n";
        auto en = n.Eval;
        s.Run = [name, inc, en](Env& env, std::string&) {
          uint32_t step = static_cast<uint32_t>(en(env));
          Loc& l = env.Find(name);
          // The old value is read after the step has been evaluated. A function called in the step
          // may change the variable, for example when INC works on A[1], and the step must then be
          // added to the new value.
          uint32_t old = static_cast<uint32_t>(Load(l));
          StoreTo(l, static_cast<int32_t>(inc ? old + step : old - step));
        };
        return s;
      }
      s.Text = std::string(inc ? "INC(" : "DEC(") + name + ");\n";
      s.Run = [name, inc](Env& env, std::string&) {
        Loc& l = env.Find(name);
        // Adding ~0u is the same as subtracting 1 modulo 2^32. The store then wraps at the
        // variable's own width: INC of a SHORTINT at 127 gives -128.
        StoreTo(l, static_cast<int32_t>(static_cast<uint32_t>(Load(l)) + (inc ? 1u : ~0u)));
      };
      return s;
    }
    default: {
      auto body = Block(2, d - 1);
      s.Text = "BEGIN\n" + Join(body) + "END;\n";
      s.Run = [body](Env& env, std::string& out) { RunAll(body, env, out); };
      return s;
    }
  }
}

// The host model of the set function: the sets as bit maps of 0..255 and
// the locals N and K.
struct SetState {
  std::bitset<256> S, T, E;
  uint32_t N = 0;
  int32_t K = 0;
};

// Builds text and model step by step: each case appends Pascal statements to body and one closure
// to steps, and the two must stay in the same order. Only expressions are drawn, no general
// statements, so X, Y and N can be offered as read-only and no counters are needed.
void Gen::SetFunction(const std::string& name, std::string& decls) {
  vars_ = {{"X", Int, false}, {"Y", Int, false}, {"N", Int, false}};
  freeCounters_.clear();
  noOutput_ = true;
  using Step = std::function<void(Env&, SetState&)>;
  std::vector<Step> steps;
  std::string body;
  // Locals live in the host frame; N is kept there so that expressions read it.
  auto nOf = [](Env& e) { return static_cast<uint32_t>(Load(e.Find("N"))); };
  auto setN = [](Env& e, uint32_t v) { StoreTo(e.Find("N"), static_cast<int32_t>(v)); };
  // An element: any integer expression cut to 0..63, so that some lie
  // beyond SET OF 0..31.
  auto element = [this](int mask) {
    Expr a = IntE(1);
    Expr e;
    e.T = Int;
    e.Text = "((" + a.Text + ") AND " + Str(mask) + ")";
    auto ea = a.Eval;
    // The mask is 31 or 63, so the element is never negative, even for a negative expression: -1
    // AND 63 is 63. The closures rely on this when they use it as a bit index.
    e.Eval = [ea, mask](Env& env) { return ea(env) & mask; };
    return e;
  };
  // A constructor of constants and computed elements and ranges.
  auto constructor = [this, element](std::string& text) {
    std::vector<std::function<void(Env&, std::bitset<256>&)>> parts;
    text = "[";
    int n = Pick(4);
    for (int i = 0; i < n; ++i) {
      if (i) text += ", ";
      int kind = Pick(3);
      if (kind == 0) {
        // The checks setting changes the limit but not the number of draws, so for a given seed
        // both settings produce programs of the same structure.
        int c = Pick(checks_ ? 32 : 40);
        text += Str(c);
        parts.push_back([c](Env&, std::bitset<256>& b) { b.set(static_cast<size_t>(c)); });
      } else if (kind == 1) {
        Expr e = element(checks_ ? 31 : 63);
        text += e.Text;
        auto ev = e.Eval;
        parts.push_back([ev](Env& env, std::bitset<256>& b) { b.set(static_cast<size_t>(ev(env))); });
      } else {
        Expr lo = element(31), hi = element(31);
        text += lo.Text + ".." + hi.Text;
        auto el = lo.Eval, eh = hi.Eval;
        parts.push_back([el, eh](Env& env, std::bitset<256>& b) {
          int32_t l = el(env), h = eh(env);
          // A range whose first element is above its last adds nothing: [5..3] is empty.
          for (int32_t v = l; v <= h; ++v) b.set(static_cast<size_t>(v));
        });
      }
    }
    text += "]";
    return [parts](Env& env) {
      std::bitset<256> b;
      for (const auto& p : parts) p(env, b);
      return b;
    };
  };
  // DSET holds only 0..31. A constructor may produce larger elements, and this drops them at the
  // assignment, so [3, 35] is stored as [3].
  auto low32 = [](const std::bitset<256>& b) {
    std::bitset<256> r;
    for (size_t i = 0; i < 32; ++i) r[i] = b[i];
    return r;
  };
  for (int i = 0, n = 4 + Pick(6); i < n; ++i) {
    switch (Pick(8)) {
      case 0: {
        int o = Pick(3);
        static const char* ops[] = {"+", "-", "*"};
        body += std::string("S := S ") + ops[o] + " T;\n";
        steps.push_back([o](Env&, SetState& st) {
          st.S = o == 0 ? st.S | st.T : o == 1 ? st.S & ~st.T : st.S & st.T;
        });
        break;
      }
      case 1: {
        std::string text;
        auto c = constructor(text);
        bool toS = Chance(2);
        body += std::string(toS ? "S" : "T") + " := " + text + ";\n";
        steps.push_back([c, toS, low32](Env& env, SetState& st) { (toS ? st.S : st.T) = low32(c(env)); });
        break;
      }
      case 2: {
        Expr e = element(63);
        body += "IF " + e.Text + " IN S THEN N := N + 1 ELSE N := N - 2;\n";
        auto ev = e.Eval;
        steps.push_back([ev, nOf, setN](Env& env, SetState& st) {
          int32_t v = ev(env);
          // Elements from 32 up are answered as not in S before the bit map is asked. N goes up by
          // 1 or down by 2, in unsigned arithmetic that wraps.
          setN(env, nOf(env) + (v < 32 && st.S[static_cast<size_t>(v)] ? 1u : static_cast<uint32_t>(-2)));
        });
        break;
      }
      case 3: {
        int o = Pick(4);
        static const char* ops[] = {"=", "<>", "<=", ">="};
        body += std::string("IF S ") + ops[o] + " T THEN N := N * 2 + 1;\n";
        steps.push_back([o, nOf, setN](Env& env, SetState& st) {
          // On sets, <= means subset and >= superset: with S = [1] and T = [1, 3], S <= T holds
          // because S without T is empty. Neither holds for sets that each have an element of
          // their own.
          bool r = o == 0 ? st.S == st.T : o == 1 ? st.S != st.T
                 : o == 2 ? (st.S & ~st.T).none() : (st.T & ~st.S).none();
          if (r) setN(env, nOf(env) * 2 + 1);
        });
        break;
      }
      case 4: {
        Expr e = element(63);
        bool add = Chance(2);
        body += std::string("E := E ") + (add ? "+" : "-") + " [COLOR(" + e.Text + " MOD 5)];\n";
        auto ev = e.Eval;
        steps.push_back([ev, add](Env& env, SetState& st) {
          // The element is 0..63, so MOD 5 gives 0..4, the ordinals of CA to CE, and the
          // conversion to COLOR stays within the enumeration.
          size_t k = static_cast<size_t>(ev(env) % 5);
          if (add) st.E.set(k);
          else st.E.reset(k);
        });
        break;
      }
      case 5: {
        Expr e = element(63);
        body += "K := COLOR(" + e.Text + " MOD 5);\nIF K IN E THEN N := N + ORD(K) + 7;\n"
                "IF K < CE THEN K := SUCC(K) ELSE K := PRED(K);\n";
        auto ev = e.Eval;
        steps.push_back([ev, nOf, setN](Env& env, SetState& st) {
          st.K = ev(env) % 5;
          if (st.E[static_cast<size_t>(st.K)]) setN(env, nOf(env) + static_cast<uint32_t>(st.K) + 7);
          // Stepping down from CE and up from all others keeps K within the enumeration: ordinal 4
          // becomes 3, and 0 becomes 1.
          st.K = st.K < 4 ? st.K + 1 : st.K - 1;
        });
        break;
      }
      case 6:
        body += "FOR K := CA TO CE DO IF K IN E THEN N := N + ORD(K) + 1;\nK := CC;\n";
        steps.push_back([nOf, setN](Env& env, SetState& st) {
          for (int k = 0; k < 5; ++k)
            if (st.E[static_cast<size_t>(k)]) setN(env, nOf(env) + static_cast<uint32_t>(k) + 1);
          // The statement K := CC after the loop gives K a known value, so the result does not
          // rest on what a finished FOR leaves in its control variable.
          st.K = 2;
        });
        break;
      default: {
        Expr lo = element(31), hi = element(31);
        body += "S := S + [" + lo.Text + ".." + hi.Text + "];\n";
        auto el = lo.Eval, eh = hi.Eval;
        steps.push_back([el, eh](Env& env, SetState& st) {
          int32_t l = el(env), h = eh(env);
          for (int32_t v = l; v <= h; ++v) st.S.set(static_cast<size_t>(v));
        });
        break;
      }
    }
  }
  noOutput_ = false;
  // Ends the function by folding both sets, K and E into the result, so that a wrong bit anywhere
  // shows in the output. TRUE counts as -1 in ORD(CD IN E). The initial values written here are
  // repeated in the model below and must be changed together with it.
  decls += "FUNCTION " + name + "(X, Y: INTEGER): INTEGER;\nVAR S, T: DSET; E: CSET; K: COLOR; N, I: INTEGER;\n"
           "BEGIN\nN := X; S := []; T := [1, 3]; E := [CB]; K := CA;\n" + body +
           "FOR I := 0 TO 31 DO BEGIN IF I IN S THEN N := N + I * 3; IF I IN T THEN N := N XOR I END;\n" +
           name + " := N + ORD(K) * 1000 + ORD(CD IN E)\nEND;\n\n";
  funcImpl_[name] = [steps](Env& e, int32_t x, int32_t y) {
    Frame fr;
    fr["X"] = Loc{Int};
    StoreTo(fr["X"], x);
    fr["Y"] = Loc{Int};
    StoreTo(fr["Y"], y);
    fr["N"] = Loc{Int};
    StoreTo(fr["N"], x);
    e.Scopes.push_back(&fr);
    SetState st;
    st.T.set(1);
    st.T.set(3);
    st.E.set(1);
    for (const auto& s : steps) s(e, st);
    uint32_t n = static_cast<uint32_t>(Load(fr["N"]));
    // The order of the additions and XORs matters. With N at 10, S = [2] and T = [1, 3], N goes to
    // 11 at 1, to 17 at 2 and to 18 at 3.
    for (uint32_t i = 0; i < 32; ++i) {
      if (st.S[i]) n += i * 3;
      if (st.T[i]) n ^= i;
    }
    e.Scopes.pop_back();
    return static_cast<int32_t>(n + static_cast<uint32_t>(st.K) * 1000 + (st.E[3] ? static_cast<uint32_t>(-1) : 0));
  };
  funcs_.push_back(name);
}

// ---- strings ---------------------------------------------------------------

// A join is cut at 80 characters; a CHAR of code 0 is the empty string.
std::string Cut(std::string s, size_t n = 80) {
  if (s.size() > n) s.resize(n);
  return s;
}

std::string CharString(int32_t c) { return c & 255 ? std::string(1, static_cast<char>(c)) : std::string(); }

// SREP and SUP call StringE(1) again without reducing any depth, so the recursion ends by its odds
// alone. Two leaves in five make such a call, which yields one leaf a third of the time and two
// otherwise, on average 5/3; that is 2/3 of a new leaf for each leaf. Keep this product below 1
// when changing the cases.
SExpr Gen::StringLeaf() {
  static const char* const Literals[] = {"''", "'ab'", "'Hello'", "'x'", "'abc'", "'zz'",
                                         "'A longer piece of text, forty characters'"};
  static const char* const Values[] = {"", "ab", "Hello", "x", "abc", "zz", "A longer piece of text, forty characters"};
  SExpr e;
  switch (Pick(5)) {
    case 0: {
      int i = Pick(7);
      e.Text = Literals[i];
      std::string v = Values[i];
      e.Eval = [v](Env&) { return v; };
      return e;
    }
    case 1: {
      Expr c = CharE(1);
      e.Text = c.Text;
      auto ce = c.Eval;
      e.Eval = [ce](Env& env) { return CharString(ce(env)); };
      return e;
    }
    case 2: {
      // SREP(s, k): s joined k times, through its own recursion.
      SExpr a = StringE(1);
      int k = Pick(4);
      e.Text = "SREP(" + a.Text + ", " + Str(k) + ")";
      auto ae = a.Eval;
      e.Eval = [ae, k](Env& env) {
        std::string s = ae(env), r;
        for (int i = 0; i < k; ++i) r += s;
        // One cut at the end gives the same text as the program's cut after each recursive join,
        // because both keep the first 80 characters of the same sequence.
        return Cut(r);
      };
      return e;
    }
    case 3: {
      // SUP(s): a value parameter, changed in the function only.
      SExpr a = StringE(1);
      e.Text = "SUP(" + a.Text + ")";
      auto ae = a.Eval;
      e.Eval = [ae](Env& env) {
        std::string s = ae(env);
        if (!s.empty()) s[0] = 'Z';
        return s;
      };
      return e;
    }
    default: {
      static const char* const Names[] = {"T0", "T1", "N0"};
      std::string n = Names[Pick(3)];
      e.Text = n;
      // String variables live in Env and not in a frame, so all routines see and change the same
      // three.
      e.Eval = [n](Env& env) { return env.Strings[n]; };
      return e;
    }
  }
}

SExpr Gen::StringE(int d) {
  if (d <= 0 || Chance(3)) return StringLeaf();
  SExpr a = StringE(d - 1), b = StringE(d - 1);
  bool group = Chance(3);
  SExpr e;
  // The brackets change how the program groups its joins, a + (b + c) instead of (a + b) + c. The
  // result is the same text, as cutting at 80 keeps the same prefix either way.
  e.Text = a.Text + " + " + (group ? "(" + b.Text + ")" : b.Text);
  auto ae = a.Eval, be = b.Eval;
  // The left operand first, as the compiled code evaluates it.
  e.Eval = [ae, be](Env& env) {
    std::string l = ae(env);
    return Cut(l + be(env));
  };
  return e;
}

Stmt Gen::StringStatement(int d) {
  Stmt s;
  int k = Pick(noOutput_ ? 2 : 4);
  if (k <= 1) {
    static const char* const Names[] = {"T0", "T1", "N0"};
    std::string n = Names[Pick(3)];
    // A string doubled again and again overflows.
    SExpr e = Chance(4) ? SExpr{n + " + " + n + " + " + n, nullptr} : StringE(d + 1);
    if (!e.Eval) e.Eval = [n](Env& env) { return Cut(env.Strings[n] + env.Strings[n] + env.Strings[n]); };
    size_t size = n == "N0" ? 6 : 80;
    s.Text = n + " := " + e.Text + ";\n";
    auto ee = e.Eval;
    // The join is limited to 80 characters and the store then to the size of the variable: N0 :=
    // 'Hello' + 'abc' leaves 'Helloa'.
    s.Run = [n, ee, size](Env& env, std::string&) { env.Strings[n] = Cut(ee(env), size); };
  } else if (k == 2) {
    // '<' + s: a character literal that begins a join.
    SExpr e = StringE(d + 1);
    s.Text = "WRITELN('<' + " + e.Text + " + '>');\n";
    auto ee = e.Eval;
    s.Run = [ee](Env& env, std::string& out) {
      std::string v = "<" + ee(env);
      // The cut is applied after each join, so with 80 or more characters in between, the '>' no
      // longer fits and the line ends without it.
      v = Cut(v) + ">";
      v = Cut(v);
      // The runner's output is compared without carriage returns.
      for (char c : v)
        if (c != '\r') out += c;
      out += "\n";
    };
  } else {
    static const char* const Ops[] = {"=", "<>", "<", "<=", ">", ">="};
    int op = Pick(6);
    SExpr a = StringE(d), b = StringE(d);
    s.Text = "WRITELN(ORD(" + a.Text + " " + Ops[op] + " " + b.Text + "));\n";
    auto ae = a.Eval, be = b.Eval;
    s.Run = [ae, be, op](Env& env, std::string& out) {
      std::string l = ae(env);
      // compare orders characters as unsigned codes, so those above 127 come after the letters,
      // and a string is less than any longer one that it begins: 'ab' < 'abc'.
      int c = l.compare(be(env));
      bool r = op == 0 ? c == 0 : op == 1 ? c != 0 : op == 2 ? c < 0 : op == 3 ? c <= 0 : op == 4 ? c > 0 : c >= 0;
      out += r ? "-1\n" : "0\n";
    };
  }
  return s;
}

bool Gen::Build() {
  countedArray_ = "";
  // Globals; dotted and indexed names are fixed designators of the record,
  // the heap record and the arrays.
  Frame globals;
  std::vector<Var> gv = {{"G0", Int, true},    {"G1", Int, true},     {"G2", Int, true},   {"S0", Small, true},
                         {"S1", Small, true},  {"B0", Short, true},   {"C0", Chr, true},   {"C1", Chr, true},
                         {"L0", Bool, true},   {"L1", Bool, true},    {"R0", Real, true},  {"R1", Real, true},
                         {"A[1]", Int, true},  {"A[2]", Int, true},   {"A[3]", Int, true},   {"A[4]", Int, true},
                         {"W[0]", Small, true}, {"W[1]", Small, true}, {"W[2]", Small, true}, {"W[3]", Small, true},
                         {"M[1,0]", Int, true}, {"M[1,1]", Int, true}, {"M[2,0]", Int, true}, {"M[2,1]", Int, true},
                         {"REC.X", Int, true}, {"REC.S", Small, true}, {"REC.C", Chr, true}, {"REC.B", Short, true},
                         {"P^.X", Int, true},  {"P^.S", Small, true}, {"P^.C", Chr, true}, {"P^.B", Short, true}};
  for (int z = -8; z <= 10; ++z) gv.push_back({"KA[" + std::to_string(z) + "]", Int, true});
  std::string init;
  for (const Var& v : gv) {
    Loc l{v.T};
    // Reals are -2.0 to 2.0 in steps of a half and so exact with one decimal. Integers go into the
    // source uncut: for 500 the text is REC.B := (500), while the model keeps the low byte, read
    // as -12.
    int32_t x = v.T == Real ? RealBits(static_cast<float>(Pick(9) - 4) / 2) : static_cast<int32_t>(rng_() % 2000) - 1000;
    if (v.T == Bool) x = Chance(2) ? -1 : 0;
    if (v.T == Chr) x = 'a' + Pick(26);
    StoreTo(l, x);
    globals[v.Name] = l;
    std::string lit;
    if (v.T == Real) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(AsReal(x)));
      lit = buf;
    } else if (v.T == Bool) {
      lit = x ? "TRUE" : "FALSE";
    } else if (v.T == Chr) {
      lit = std::string("'") + static_cast<char>(x) + "'";
    } else {
      lit = "(" + Str(x) + ")";
    }
    init += v.Name + " := " + lit + ";\n";
  }
  // The counters and T_R exist in the model but not in gv. Expressions therefore cannot read them
  // outside a loop, where the program has not given them a value.
  for (const char* c : {"K1", "K2", "K3", "K4", "K5", "K6"}) globals[c] = Loc{Int};
  globals["T_R"] = Loc{Real};
  std::string decls;
  if (strings_) {
    // These values must equal the ones in the initialiser of env below; the program sets its
    // strings from this text, the host from that map.
    init += "T0 := 'start'; T1 := ''; N0 := 'six';\n";
    decls =
        "FUNCTION SREP(CONST A: STRING; K: INTEGER): STRING;\n"
        "BEGIN IF K > 0 THEN SREP := A + SREP(A, K - 1) ELSE SREP := '' END;\n\n"
        "FUNCTION SUP(S: STRING): STRING;\n"
        "BEGIN IF S <> '' THEN S[0] := 'Z'; RESULT := S END;\n\n";
  }
  // Functions of two INTEGER values; the first has a nested function that
  // reads its parent's local through the static link.
  Env env{&globals, {}, {{"T0", "start"}, {"T1", ""}, {"N0", "six"}}};
  int nf = 1 + Pick(2);
  for (int f = 0; f < nf; ++f) {
    std::string name = "F" + Str(f);
    // The parameters and locals are writable, and the globals added below can only be read by
    // name. Elements with computed indexes can still be assigned, so a call may change A, W or M.
    vars_ = {{"X", Int, true}, {"Y", Int, true}, {"T", Int, true}, {"U", Small, true}};
    freeCounters_ = {"I", "J"};
    for (const Var& v : gv)
      if (Chance(3)) vars_.push_back({v.Name, v.T, false});
    // No WRITELN inside functions: a WRITELN whose item calls one would
    // interleave the two lines.
    noOutput_ = true;
    countedArray_ = "LZ";
    auto clean = Block(1 + Pick(3), 1);
    Expr res = IntE(2);
    countedArray_ = "";
    bool nested = f == 0;
    // The nested function: a deep expression over its own SHORTINT local
    // and parameter and its parent's parameters and locals, reached through
    // the static link, which keeps a register busy.
    Expr innerE;
    if (nested) {
      // The nested function sees its own names and its parent's, all read-only, so its expression
      // changes nothing. The parent's list is put back afterwards.
      std::vector<Var> outer = vars_;
      vars_ = {{"Z", Int, false}, {"SB", Short, false}, {"X", Int, false},
               {"Y", Int, false}, {"T", Int, false},    {"U", Small, false}};
      for (const Var& v : gv)
        if (Chance(4)) vars_.push_back({v.Name, v.T, false});
      innerE = IntE(5);
      vars_ = outer;
    }
    noOutput_ = false;
    decls += "FUNCTION " + name +
             "(X, Y: INTEGER): INTEGER;\nVAR T: INTEGER; U: SMALLINT; I, J: INTEGER; LZ: ARRAY [-8..10] OF INTEGER;\n";
    if (nested)
      decls += "  FUNCTION INNER(Z: INTEGER): INTEGER;\n  VAR SB: SHORTINT;\n  BEGIN SB := Z; INNER := Z * 3 + T - U + (" +
               innerE.Text + ") END;\n";
    decls += "BEGIN\nT := X - Y; U := X;\nI := -8;\nWHILE I <= 10 DO BEGIN LZ[I] := I * 3 - Y; I := I + 1 END;\n" + Join(clean) + name + " := " + res.Text + (nested ? " + INNER(Y)" : "") + "\nEND;\n\n";
    auto re = res.Eval;
    auto ie = innerE.Eval;
    // Repeats the declared function step by step: set up the locals, run the body, evaluate the
    // result, then add INNER. The frame is a local of this closure whose address sits in Scopes,
    // so each push needs its pop before the return.
    funcImpl_[name] = [clean, re, nested, ie](Env& e, int32_t x, int32_t y) {
      Frame fr;
      fr["X"] = Loc{Int};
      StoreTo(fr["X"], x);
      fr["Y"] = Loc{Int};
      StoreTo(fr["Y"], y);
      fr["T"] = Loc{Int};
      StoreTo(fr["T"], static_cast<int32_t>(static_cast<uint32_t>(x) - static_cast<uint32_t>(y)));
      fr["U"] = Loc{Small};
      StoreTo(fr["U"], x);
      fr["I"] = Loc{Int};
      StoreTo(fr["I"], 11);
      fr["J"] = Loc{Int};
      for (int32_t z = -8; z <= 10; ++z) {
        std::string n = "LZ[" + std::to_string(z) + "]";
        fr[n] = Loc{Int};
        StoreTo(fr[n], static_cast<int32_t>(static_cast<uint32_t>(z) * 3u - static_cast<uint32_t>(y)));
      }
      e.Scopes.push_back(&fr);
      std::string none;
      RunAll(clean, e, none);
      int32_t r = re(e);
      if (nested) {
        // INNER receives Y as the body has left it, not the argument the function was called with,
        // since the body may assign Y.
        int32_t z = Load(fr["Y"]);
        Frame inner;
        inner["Z"] = Loc{Int};
        StoreTo(inner["Z"], z);
        inner["SB"] = Loc{Short};
        // SB is a SHORTINT, so it keeps only the low byte of Z: 200 is read back as -56. Z itself
        // stays whole.
        StoreTo(inner["SB"], z);
        e.Scopes.push_back(&inner);
        uint32_t deep = static_cast<uint32_t>(ie(e));
        e.Scopes.pop_back();
        uint32_t in = static_cast<uint32_t>(z) * 3u + static_cast<uint32_t>(Load(fr["T"])) -
                      static_cast<uint32_t>(Load(fr["U"])) + deep;
        r = static_cast<int32_t>(static_cast<uint32_t>(r) + in);
      }
      e.Scopes.pop_back();
      return r;
    };
    funcs_.push_back(name);
  }
  if (sets_) SetFunction("FS", decls);
  // A procedure with a VAR, a value and a CONST parameter.
  {
    // X is a value parameter, so it may be assigned without effect on the caller. Y is CONST and
    // is offered for reading only.
    vars_ = {{"V", Int, true}, {"X", Int, true}, {"Y", Small, false}, {"T", Int, true}};
    freeCounters_ = {"I"};
    for (const Var& v : gv)
      if (Chance(3)) vars_.push_back(v);
    auto body = Block(2 + Pick(3), 1);
    decls += "PROCEDURE Q(VAR V: INTEGER; X: INTEGER; CONST Y: SMALLINT);\nVAR T, I: INTEGER;\nBEGIN\nT := Y;\n" +
             Join(body) + "V := V + T\nEND;\n\n";
    procImpl_["Q"] = [body](Env& e, Loc& v, int32_t x, int32_t y, std::string& out) {
      Frame fr;
      fr["X"] = Loc{Int};
      StoreTo(fr["X"], x);
      fr["Y"] = Loc{Small};
      StoreTo(fr["Y"], y);
      fr["T"] = Loc{Int};
      StoreTo(fr["T"], static_cast<int16_t>(y));
      fr["I"] = Loc{Int};
      // V shares the caller's location and has no copy here. If the argument is a global that the
      // body also uses by name, a change through either name is seen at once through the other.
      fr.Ref["V"] = &v;
      e.Scopes.push_back(&fr);
      RunAll(body, e, out);
      StoreTo(v, static_cast<int32_t>(static_cast<uint32_t>(Load(v)) + static_cast<uint32_t>(Load(fr["T"]))));
      e.Scopes.pop_back();
    };
    procs_.push_back("Q");
  }
  vars_ = gv;
  countedArray_ = "KA";
  freeCounters_ = {"K1", "K2", "K3", "K4", "K5", "K6"};
  auto mainBody = Block(10 + Pick(10), 2);
  // NEW(P) must come before the initial values, because they include the fields of P^. The
  // routines follow the variables, since their bodies use the globals.
  Source = "PROGRAM DIFF;\nTYPE\n  RECT = RECORD X: INTEGER; S: SMALLINT; C: CHAR; B: SHORTINT END;\n  PREC = ^RECT;\n" +
           std::string(sets_ ? "  COLOR = (CA, CB, CC, CD, CE);\n  CSET = SET OF COLOR;\n  DSET = SET OF 0..31;\n" : "") +
           "VAR\n  G0, G1, G2: INTEGER; S0, S1: SMALLINT; B0: SHORTINT; C0, C1: CHAR; L0, L1: BOOLEAN;\n"
           "  R0, R1, T_R: REAL; A: ARRAY [1..4] OF INTEGER; W: ARRAY [0..3] OF SMALLINT;\n"
           "  M: ARRAY [1..2, 0..1] OF INTEGER; KA: ARRAY [-8..10] OF INTEGER;\n"
           "  REC: RECT; P: PREC; K1, K2, K3, K4, K5, K6: INTEGER;\n" +
           std::string(strings_ ? "  T0, T1: STRING; N0: STRING[6];\n" : "") + "\n" +
           decls + "BEGIN\nNEW(P);\n" + init + Join(mainBody) + "END.\n";
  Expected.clear();
  // Scopes is empty at this point, so names resolve to the globals until a routine model pushes a
  // frame. The globals hold the same initial values that the program's first statements assign.
  RunAll(mainBody, env, Expected);
  return true;
}

// Returns the command's exit status, or -1 if it could not be started or was ended by a signal.
// The output is read to its end before pclose, so the command cannot block on a full pipe; a null
// out discards it.
int Run(const std::string& command, std::string* out) {
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
    if (out) out->append(buf, n);
  int status = pclose(p);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Strip(const std::string& s) {
  std::string t;
  for (char c : s)
    if (c != '\r') t += c;
  return t;
}

}  // namespace

// The programs alone, one file per seed.
int WritePrograms(int argc, char** argv) {
  fs::path dir = argv[2];
  long count = 100;
  uint32_t seed = 1;
  for (int i = 3; i + 1 < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--count") count = std::strtol(argv[i + 1], nullptr, 10);
    else if (a == "--seed") seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
  }
  fs::create_directories(dir);
  for (long n = 0; n < count; ++n) {
    uint32_t s = seed + static_cast<uint32_t>(n);
    // The same seed arithmetic as in main, so file diffN.pas is the program that a comparison run
    // without --checks builds for seed N. Multiplying by an odd number modulo 2^32 maps different
    // seeds to different values.
    Gen g(s * 2654435761u);
    g.Build();
    std::ofstream(dir / ("diff" + std::to_string(s) + ".pas")) << g.Source;
  }
  return 0;
}

int main(int argc, char** argv) {
  if (argc >= 3 && std::string(argv[1]) == "--write") return WritePrograms(argc, argv);
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s TARN DOSRUN [--count N] [--seed S] [--checks] [--keep DIR]\n"
                 "       %s --write DIR [--count N] [--seed S]\n", argv[0], argv[0]);
    return 2;
  }
  // The paths are made absolute because each command first changes to the temporary directory,
  // where a relative path would no longer lead to the tools.
  std::string tarn = fs::absolute(argv[1]).string(), dosrun = fs::absolute(argv[2]).string();
  long count = 100;
  uint32_t seed = 1;
  std::string keep;
  // --checks: every mode with -C as well; the programs are correct, so no
  // check may fire and the output stays the host's.
  bool checks = false;
  for (int i = 3; i < argc; i += 2) {
    std::string a = argv[i];
    if (a == "--checks") {
      checks = true;
      // This option has no value, so the step of 2 in the loop is reduced to 1.
      --i;
      continue;
    }
    if (i + 1 >= argc) break;
    if (a == "--count") count = std::strtol(argv[i + 1], nullptr, 10);
    else if (a == "--seed") seed = static_cast<uint32_t>(std::strtoul(argv[i + 1], nullptr, 10));
    else if (a == "--keep") keep = argv[i + 1];
  }
  // A writable array and not a string literal, because mkdtemp puts the real name in place of the
  // X characters.
  char pattern[] = "/tmp/tarn-progdiff-XXXXXX";
  fs::path dir = mkdtemp(pattern);
  int failures = 0;
  for (long n = 0; n < count && failures == 0; ++n) {
    uint32_t s = seed + static_cast<uint32_t>(n);
    Gen g(s * 2654435761u, checks);
    g.Build();
    std::ofstream(dir / "diff.pas") << g.Source;
    std::string outs[3];
    // Each entry ends in a space or is empty, as it is pasted directly before the file name and
    // also printed as a label.
    const char* modes[3] = {checks ? "-C " : "", checks ? "-O -C " : "-O ", checks ? "-O2 -C " : "-O2 "};
    for (int m = 0; m < 3; ++m) {
      std::string log;
      std::string cd = "cd '" + dir.string() + "' && ";
      if (Run(cd + "'" + tarn + "' " + modes[m] + "diff.pas 2>&1", &log) != 0) {
        std::printf("seed %u: compile %sfailed: %s", s, modes[m], log.c_str());
        ++failures;
        break;
      }
      // Each mode overwrites diff.exe, so it has to run before the next compilation. Input comes
      // from /dev/null, so that a program cannot wait for the keyboard. The exit status is not
      // examined: a crash shows as output that is missing or different, with error messages merged
      // in.
      Run(cd + "'" + dosrun + "' diff.exe < /dev/null 2>&1", &outs[m]);
      outs[m] = Strip(outs[m]);
    }
    if (failures) break;
    if (outs[0] != g.Expected || outs[1] != g.Expected || outs[2] != g.Expected) {
      std::string which;
      for (int m = 0; m < 3; ++m)
        if (outs[m] != g.Expected) which += std::string(which.empty() ? "" : ", ") + (modes[m][0] ? modes[m] : "plain ");
      std::printf("seed %u: %sdiffers from the host's values\n", s, which.c_str());
      std::printf("--- host\n%s--- plain\n%s--- -O\n%s--- -O2\n%s--- program\n%s", g.Expected.c_str(),
                  outs[0].c_str(), outs[1].c_str(), outs[2].c_str(), g.Source.c_str());
      ++failures;
    }
  }
  // Saves the last program generated, which after a failure is the one that failed, since the loop
  // stops there. It must happen before the directory is removed.
  if (!keep.empty()) fs::copy(dir / "diff.pas", keep, fs::copy_options::overwrite_existing);
  fs::remove_all(dir);
  if (!failures) std::printf("%ld programs agree (seeds %u to %u)\n", count, seed, seed + static_cast<uint32_t>(count) - 1);
  return failures ? 1 : 0;
}
