// Random expressions, each compiled twice: folded as a constant and computed
// at run time from variables. Both must agree with the host's model of the
// language's 32-bit integer and single-precision arithmetic.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <string>

#include "test_support.h"

namespace {

// Grows random expression trees whose nodes each hold two source texts and the value the host
// computed for them. Generator builds a node from its children, so text and value stay in step,
// and it records each leaf's value in Values under the index that the run-time text uses. The test
// then writes Pascal programs that first fill those variables and then print the constant and the
// computed result on one line. Values has to be read after the last expression is generated, since
// it sizes the arrays and supplies the assignments.
struct Expr {
  std::string Folded;   // literals only
  std::string Runtime;  // the same with variables for the leaves
  int32_t Int = 0;
  float Real = 0;
};

class Generator {
 public:
  explicit Generator(uint32_t seed) : rng_(seed) {}

  // The run-time variables: V[k] (INTEGER) or F[k] (REAL, given by its bits).
  std::vector<std::pair<bool, int32_t>> Values;

  // Arithmetic goes through uint32_t because signed overflow is undefined on the host, while
  // unsigned wraps: 2147483647 + 1 becomes -2147483648. SHR is therefore a logical shift, and
  // shift counts use their low five bits, so a count of 33 shifts by 1.
  Expr Integer(int depth) {
    if (depth == 0 || Pick(4) == 0) return IntLeaf();
    Expr a = Integer(depth - 1), b = Integer(depth - 1);
    static const char* const ops[] = {"+", "-", "*", "DIV", "MOD", "AND", "OR", "XOR", "SHL", "SHR"};
    std::string op = ops[Pick(10)];
    uint32_t x = static_cast<uint32_t>(a.Int), y = static_cast<uint32_t>(b.Int);
    int32_t r;
    // Both cases are undefined in C++. The operator is swapped before Join, so the generated text
    // changes along with the host's value.
    if ((op == "DIV" || op == "MOD") && (b.Int == 0 || (a.Int == INT32_MIN && b.Int == -1))) op = "-";
    if (op == "+")
      r = static_cast<int32_t>(x + y);
    else if (op == "-")
      r = static_cast<int32_t>(x - y);
    else if (op == "*")
      r = static_cast<int32_t>(x * y);
    else if (op == "DIV")
      r = a.Int / b.Int;
    else if (op == "MOD")
      r = a.Int % b.Int;
    else if (op == "AND")
      r = static_cast<int32_t>(x & y);
    else if (op == "OR")
      r = static_cast<int32_t>(x | y);
    else if (op == "XOR")
      r = static_cast<int32_t>(x ^ y);
    else if (op == "SHL")
      r = static_cast<int32_t>(x << (y & 31));
    else
      r = static_cast<int32_t>(x >> (y & 31));
    Expr e = Join(a, " " + op + " ", b);
    e.Int = r;
    if (Pick(6) == 0) {  // a sign applies to the whole term: keep it parenthesised
      e.Folded = "(-" + e.Folded + ")";
      e.Runtime = "(-" + e.Runtime + ")";
      // Negating as unsigned keeps INT32_MIN defined: it maps to itself.
      e.Int = static_cast<int32_t>(0u - static_cast<uint32_t>(e.Int));
    } else if (Pick(8) == 0) {
      e.Folded = "(NOT " + e.Folded + ")";
      e.Runtime = "(NOT " + e.Runtime + ")";
      e.Int = ~e.Int;
    }
    return e;
  }

  Expr Real(int depth) {
    if (depth == 0 || Pick(4) == 0) return RealLeaf();
    Expr a = Real(depth - 1), b = Real(depth - 1);
    static const char* const ops[] = {"+", "-", "*", "/"};
    std::string op = ops[Pick(4)];
    // The comparison also catches negative zero, so no infinity or NaN arises from a zero divisor.
    if (op == "/" && b.Real == 0) op = "+";
    float r = op == "+" ? a.Real + b.Real : op == "-" ? a.Real - b.Real : op == "*" ? a.Real * b.Real : a.Real / b.Real;
    Expr e = Join(a, " " + op + " ", b);
    e.Real = r;
    return e;
  }

 private:
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint32_t>(n)); }

  // Parentheses around every pair make the grouping independent of the language's operator
  // precedence. The value fields stay zero until the caller fills them.
  Expr Join(const Expr& a, const std::string& op, const Expr& b) {
    Expr e;
    e.Folded = "(" + a.Folded + op + b.Folded + ")";
    e.Runtime = "(" + a.Runtime + op + b.Runtime + ")";
    return e;
  }

  std::string Variable(bool real, int32_t bits) {
    Values.push_back({real, bits});
    // The size after the push is the 1-based index. V and F share one numbering, so each index is
    // used in just one of the arrays.
    return (real ? "F[" : "V[") + std::to_string(Values.size()) + "]";
  }

  Expr IntLeaf() {
    static const int32_t edges[] = {0, 1, -1, 2, 31, 32, 33, 255, 32767, -32768, INT32_MAX, INT32_MIN + 1};
    // A third of the leaves are edge values; the others are shifted right by 0 to 30 bits, which
    // keeps the sign and varies the magnitude.
    int32_t v = Pick(3) == 0 ? edges[Pick(12)] : static_cast<int32_t>(rng_()) >> Pick(31);
    Expr e;
    // A literal is never negative; a negative value is a parenthesised negation.
    e.Folded = v < 0 ? "(-" + std::to_string(-static_cast<int64_t>(v)) + ")" : std::to_string(v);
    e.Runtime = Variable(false, v);
    e.Int = v;
    return e;
  }

  Expr RealLeaf() {
    // Small integers and halves are exact as literals and as singles.
    int32_t n = static_cast<int32_t>(rng_() % 2001) - 1000;
    float v = static_cast<float>(n) / 8.0f;
    Expr e;
    // Eighths need at most three decimals: n = -13 gives 1 and 5 * 125, hence (-1.625). The
    // smallest nonzero fraction is 125, so no leading zero is lost.
    std::string text = std::to_string(std::abs(n) / 8) + "." + std::to_string((std::abs(n) % 8) * 125);
    e.Folded = n < 0 ? "(-" + text + ")" : text;
    e.Runtime = Variable(true, std::bit_cast<int32_t>(v));
    e.Real = v;
    return e;
  }

  std::mt19937 rng_;
};

TEST(ArithmeticDiff, FoldedAndRunTimeAgreeWithTheHost) {
#ifndef DOSRUN_BINARY
  GTEST_SKIP() << "needs the DOS runner";
#else
  // Several programs, each small enough for one code segment.
  for (uint32_t seed = 1; seed <= 4; ++seed) {
    // Fixed seeds make a failing expression come back on the next run.
    Generator g(20261222 + seed);
    std::vector<Expr> ints, reals;
    for (int i = 0; i < 40; ++i) ints.push_back(g.Integer(3));
    for (int i = 0; i < 20; ++i) reals.push_back(g.Real(3));
    std::string consts, body;
    for (size_t i = 0; i < ints.size(); ++i) {
      consts += "  K" + std::to_string(i) + " = " + ints[i].Folded + ";\n";
      body += "  WRITELN(K" + std::to_string(i) + ", ' ', " + ints[i].Runtime + ");\n";
    }
    for (size_t i = 0; i < reals.size(); ++i) {
      consts += "  R" + std::to_string(i) + " = " + reals[i].Folded + ";\n";
      // P and Q point at X and Y here, so WRITELN shows the bits of each REAL as an integer; 1.0
      // prints as 1065353216.
      body += "  X := R" + std::to_string(i) + "; Y := " + reals[i].Runtime + "; WRITELN(P^, ' ', Q^);\n";
    }
    std::string init;
    for (size_t i = 0; i < g.Values.size(); ++i) {
      std::string k = std::to_string(i + 1), bits = std::to_string(g.Values[i].second);
      // P serves as a scratch pointer here, which is why it is aimed at X only after these
      // assignments.
      init += g.Values[i].first ? "  P := @F[" + k + "]; P^ := " + bits + ";\n" : "  V[" + k + "] := " + bits + ";\n";
    }
    // REAL cannot be cast: bits go in and come out through ^INTEGER pointers.
    std::string n = std::to_string(g.Values.size());
    std::string source = "PROGRAM Diff;\nCONST\n" + consts + "TYPE PInt = ^INTEGER;\nVAR X, Y: REAL; P, Q: PInt;\n" +
                         "  V: ARRAY [1.." + n + "] OF INTEGER;\n  F: ARRAY [1.." + n + "] OF REAL;\n" + "BEGIN\n" +
                         init + "  P := @X; Q := @Y;\n" + body + "END.\n";
    ScratchDir dir;
    std::vector<std::string> lines = CompileAndRunLines(dir, "diff", source);
    // A wrong line count ends the test before the loops below index past the output.
    ASSERT_EQ(lines.size(), ints.size() + reals.size()) << (lines.empty() ? "" : lines[0]);
    for (size_t i = 0; i < ints.size(); ++i) {
      std::string want = std::to_string(ints[i].Int) + " " + std::to_string(ints[i].Int);
      EXPECT_EQ(lines[i], want) << ints[i].Folded;
    }
    for (size_t i = 0; i < reals.size(); ++i) {
      int32_t bits = std::bit_cast<int32_t>(reals[i].Real);
      // Comparing bits demands exact equality and tells 0.0 from -0.0.
      std::string want = std::to_string(bits) + " " + std::to_string(bits);
      EXPECT_EQ(lines[ints.size() + i], want) << reals[i].Folded;
    }
  }
#endif
}

}  // namespace
