#include "scanner/scanner.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "scanner/tokens.h"
#include "source/diagnostics.h"
#include "source/source.h"

char CurrentChar = ' ';
bool ShortCircuit = false;
bool IoChecks = true;

namespace {

// A token read ahead, with the scanner's line as it stood once the token was
// read: diagnostics during the replay name the line they would have named.
struct RecordedToken {
  Token Tok;
  int32_t LineAfter;
};
std::vector<RecordedToken> Recorded;  // while reading ahead
std::vector<RecordedToken> Replay;    // handed back, delivered from ReplayPos on
size_t ReplayPos = 0;
bool Recording = false;

// Identifiers, literals and directive arguments are texts of at most 80 characters.
struct WorkText {
  char Chars[80];
  int Len = 0;
  // Characters beyond the 80th are dropped without an error, so Len stays a valid length for
  // Chars.
  void Add(char c) {
    if (Len < 80) Chars[Len++] = c;
  }
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
// Capitals suffice because Next reads through ReadUpperChar.
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || c == '_'; }

// CurrentChar as read, before it was put in upper case.
char RawChar = ' ';
void Next() {
  ReadChar(RawChar);
  CurrentChar = RawChar >= 'a' && RawChar <= 'z' ? static_cast<char>(RawChar - 'a' + 'A') : RawChar;
}

// Reads with ReadChar rather than Next so that literals keep their case. A line end or character 0
// before the closing quote is an error.
void ReadLiteralChar(char& c) {
  ReadChar(c);
  if (c == 0 || c == '\n') CompileError("Unterminated string");
}

uint32_t Directives = 0;

void Directive() {
  ++Directives;
  ReadChar(CurrentChar);
  if (CurrentChar == 'B' || CurrentChar == 'b') {
    // {$B-}: AND and OR of BOOLEANs stop at the left operand when it decides;
    // {$B+}: both operands are evaluated, as without the directive.
    ReadChar(CurrentChar);
    bool full = CurrentChar == '+';
    if (!full && CurrentChar != '-') CompileError("Unknown compiler directive");
    ReadChar(CurrentChar);
    if (CurrentChar != '}') CompileError("Unknown compiler directive");
    ShortCircuit = !full;
    return;
  }
  if (CurrentChar == 'C' || CurrentChar == 'c') {
    // {$C+} and {$C-} switch the run-time checks of -C on and off.
    ReadChar(CurrentChar);
    bool on = CurrentChar == '+';
    if (!on && CurrentChar != '-') CompileError("Unknown compiler directive");
    ReadChar(CurrentChar);
    if (CurrentChar != '}') CompileError("Unknown compiler directive");
    if (ChecksSwitchHandler) ChecksSwitchHandler(on);
    return;
  }
  if (CurrentChar != 'I' && CurrentChar != 'i') CompileError("Unknown compiler directive");
  WorkText name;
  ReadChar(CurrentChar);
  if (CurrentChar == '+' || CurrentChar == '-') {
    // {$I+} and {$I-}: file routines end the program on failure, or leave
    // the error to IORESULT; a sign with more after it starts a file name.
    char sign = CurrentChar;
    ReadChar(CurrentChar);
    if (CurrentChar == '}') {
      IoChecks = sign == '+';
      return;
    }
    name.Add(sign);
  }
  while (CurrentChar != '}' && !EndOfSource) {
    if (static_cast<unsigned char>(CurrentChar) > 32) name.Add(CurrentChar);
    ReadChar(CurrentChar);
  }
  IncludeSource(std::string(name.Chars, name.Len));
}

// Letters, digits and the underscore, in either case.
struct IdentCharTable {
  bool Is[256] = {};
  constexpr IdentCharTable() {
    for (int c = '0'; c <= '9'; ++c) Is[c] = true;
    for (int c = 'A'; c <= 'Z'; ++c) Is[c] = Is[c + 'a' - 'A'] = true;
    Is[static_cast<int>('_')] = true;
  }
};
constexpr IdentCharTable IdentChars;

void Identifier() {
  WorkText text, written;
  text.Add(CurrentChar);
  // A character read by other means than Next has no raw form.
  written.Add(RawChar == CurrentChar || RawChar - 'a' + 'A' == CurrentChar ? RawChar : CurrentChar);
  // The rest of the word is taken from the buffer at once where it ends there.
  int count;
  const char* p = BufferedChars(count);
  int n = 0;
  for (; n < count; ++n) {
    char c = p[n];
    if (!IdentChars.Is[static_cast<unsigned char>(c)]) break;
    if (n < 79) {
      written.Chars[n + 1] = c;
      text.Chars[n + 1] = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  if (n < count) {
    written.Len = text.Len = n < 79 ? n + 1 : 80;
    SkipBufferedChars(n, 0, -1);
    Next();
  } else {
    Next();
    while (IsDigit(CurrentChar) || IsLetter(CurrentChar)) {
      text.Add(CurrentChar);
      written.Add(RawChar);
      Next();
    }
  }
  // A word cut to 80 characters is still far longer than any reserved word.
  uint8_t kw = FindKeyword(text.Chars, text.Len);
  if (kw != 0) {
    CurrentToken.Kind = kw;
  } else {
    CurrentToken.Kind = TokIdent;
    CurrentToken.Name.Assign(text.Chars, text.Len);
    CurrentToken.Spelling.Assign(written.Chars, static_cast<size_t>(written.Len));
  }
}

// Reads on to the first character c, or to the end of the source; the
// characters in between are read as ReadChar reads them.
void SkipTo(char c) {
  while (CurrentChar != c && !EndOfSource) {
    int count;
    const char* p = BufferedChars(count);
    const void* at = count > 0 ? std::memchr(p, c, static_cast<size_t>(count)) : nullptr;
    if (at) {
      SkipBufferedChars(static_cast<int>(static_cast<const char*>(at) - p));
    } else if (count > 0) {
      SkipBufferedChars(count);
    }
    ReadChar(CurrentChar);
  }
}

// Collects the digits in unsigned arithmetic, where a full 32-bit pattern is no overflow:
// $FFFFFFFF becomes -1 in IntValue.
void HexNumber() {
  uint32_t value = 0;
  bool any = false;
  for (;;) {
    int d;
    if (IsDigit(CurrentChar)) d = CurrentChar - '0';
    else if (CurrentChar >= 'A' && CurrentChar <= 'F') d = CurrentChar - 'A' + 10;
    else break;
    value = value * 16 + static_cast<uint32_t>(d);
    any = true;
    Next();
  }
  if (!any) CompileError("Hexadecimal constant is not found");
  CurrentToken.Kind = TokIntNumber;
  CurrentToken.IntValue = static_cast<int32_t>(value);
}

// The single nearest to a decimal text of digits, point and exponent (ties
// to even), by the C library's correctly rounded conversion. Overflow and a
// non-zero value that would vanish are refused, never turned into infinity
// or zero.
float NearestSingle(const std::string& text) {
  float single = std::strtof(text.c_str(), nullptr);
  bool nonZero = text.find_first_of("123456789") < text.find('E');
  if (std::isinf(single) || (single == 0 && nonZero)) CompileError("Real constant out of range");
  return single;
}

void DecimalNumber() {
  // The digits are kept as text as well: a real literal is converted once,
  // from its whole decimal text, to the nearest single.
  std::string text;
  uint32_t i = 0;
  while (IsDigit(CurrentChar)) {
    i = i * 10 + static_cast<uint32_t>(CurrentChar - '0');
    text += CurrentChar;
    Next();
  }
  if (CurrentChar != '.' && CurrentChar != 'E') {
    CurrentToken.Kind = TokIntNumber;
    CurrentToken.IntValue = static_cast<int32_t>(i);
    return;
  }
  if (CurrentChar == '.' && PeekChar() == '.') {
    CurrentToken.Kind = TokIntNumber;
    CurrentToken.IntValue = static_cast<int32_t>(i);
    return;
  }
  if (CurrentChar == '.') {
    text += '.';
    Next();
    while (IsDigit(CurrentChar)) {
      text += CurrentChar;
      Next();
    }
  }
  if (CurrentChar == 'E') {
    bool any = false;
    text += 'E';
    Next();
    if (CurrentChar == '+' || CurrentChar == '-') {
      text += CurrentChar;
      Next();
    }
    while (IsDigit(CurrentChar)) {
      text += CurrentChar;
      any = true;
      Next();
    }
    if (!any) CompileError("Exponent is not found");
  }
  CurrentToken.Kind = TokRealNumber;
  CurrentToken.RealValue = NearestSingle(text);
}

void Number() {
  if (CurrentChar == '$') {
    Next();
    HexNumber();
  } else {
    DecimalNumber();
  }
}

// The code of a "#" character: CurrentChar is the "#".
int32_t CharCodeValue() {
  Next();
  if (CurrentChar != '$' && !IsDigit(CurrentChar)) CompileError("Character code is not found");
  Number();
  if (CurrentToken.Kind == TokRealNumber) CompileError("Integer character code expected");
  return CurrentToken.IntValue;
}

// The characters of one quoted part: CurrentChar is the opening quote and
// is left on the character after the closing one.
void QuotedPart(WorkText& text) {
  for (;;) {
    ReadLiteralChar(CurrentChar);
    if (CurrentChar != '\'') {
      text.Add(CurrentChar);
      continue;
    }
    if (PeekChar() == '\'') {
      ReadChar(CurrentChar);
      text.Add('\'');
      continue;
    }
    break;
  }
  Next();
}

// Literal = Part { Part };  Part = QuotedText | "#" Code, with nothing
// between the parts: 'Line'#13#10 is one string of six characters.
WorkText LiteralText;  // the text of the literal scanned last

void Literal() {
  WorkText& text = LiteralText;
  text.Len = 0;
  int parts = 0;
  bool lastCode = false;
  int32_t code = 0;
  while (CurrentChar == '#' || CurrentChar == '\'') {
    if (CurrentChar == '#') {
      code = CharCodeValue();
      text.Add(static_cast<char>(code));
      lastCode = true;
    } else {
      QuotedPart(text);
      lastCode = false;
    }
    ++parts;
  }
  if (parts == 1 && lastCode) {
    // A lone character code stores nothing in the data segment.
    CurrentToken.Kind = TokCharLiteral;
    CurrentToken.IntValue = code;
    CurrentToken.FromCode = true;
    return;
  }
  CurrentToken.FromCode = false;
  if (text.Len == 1) {
    CurrentToken.Kind = TokCharLiteral;
    CurrentToken.IntValue = static_cast<unsigned char>(text.Chars[0]);
  } else {
    CurrentToken.Kind = TokStringLiteral;
  }
  CurrentToken.Chars = text.Chars;
  CurrentToken.StrLength = text.Len;
  if (LiteralHandler) LiteralHandler(CurrentToken);
}

void ScanToken() {
  CurrentToken.Kind = TokNone;
  for (;;) {
    unsigned char u = static_cast<unsigned char>(CurrentChar);
    if (u >= 1 && u <= 32) {
      // A run of blanks and line ends is skipped at once.
      int count;
      const char* p = BufferedChars(count);
      int n = 0, lineFeeds = 0, lastLineFeed = -1;
      for (; n < count && static_cast<unsigned char>(p[n] - 1) < 32; ++n) {
        if (p[n] == '\n') {
          ++lineFeeds;
          lastLineFeed = n;
        }
      }
      if (n > 0) SkipBufferedChars(n, lineFeeds, lastLineFeed);
      Next();
    } else if (CurrentChar == '{') {
      int32_t line = CurrentLine, column = CurrentColumn;
      Next();
      if (CurrentChar == '$') {
        // A directive's mistakes (an unknown one, a missing include) are its own.
        MarkTokenStart(line, column, SourceDepth);
        Directive();
      } else {
        SkipTo('}');
      }
      Next();
    } else if (CurrentChar == '(' && PeekChar() == '*') {
      // (* ... *): ends at the first "*)", as a brace comment at its "}".
      ReadChar(CurrentChar);
      ReadChar(CurrentChar);
      for (;;) {
        if (EndOfSource) break;
        if (CurrentChar == '*' && PeekChar() == ')') {
          ReadChar(CurrentChar);
          break;
        }
        ReadChar(CurrentChar);
      }
      Next();
    } else if (CurrentChar == '/' && PeekChar() == '/') {
      SkipTo('\n');
      Next();
    } else {
      break;
    }
  }
  CurrentToken.Line = CurrentLine;
  CurrentToken.Column = CurrentColumn;
  CurrentToken.Depth = SourceDepth;
  MarkTokenStart(CurrentLine, CurrentColumn, SourceDepth);
  // Counted per file so that a USES clause can be told by its place.
  ++SourceStack[SourceDepth].Tokens;
  char c = CurrentChar;
  if (c == '#' || c == '\'') return Literal();
  if (c == '$' || IsDigit(c)) return Number();
  if (IsLetter(c)) return Identifier();
  uint8_t kind = TokNone;
  switch (c) {
    case '.':
      Next();
      if (CurrentChar == '.') {
        Next();
        CurrentToken.Kind = TokRange;
      } else {
        CurrentToken.Kind = TokPeriod;
      }
      return;
    case ':':
      Next();
      if (CurrentChar == '=') {
        Next();
        CurrentToken.Kind = TokAssign;
      } else {
        CurrentToken.Kind = TokColon;
      }
      return;
    case '<':
      Next();
      if (CurrentChar == '=') {
        Next();
        CurrentToken.Kind = TokLessEq;
      } else if (CurrentChar == '>') {
        Next();
        CurrentToken.Kind = TokNotEq;
      } else {
        CurrentToken.Kind = TokLess;
      }
      return;
    case '>':
      Next();
      if (CurrentChar == '=') {
        Next();
        CurrentToken.Kind = TokGreaterEq;
      } else {
        CurrentToken.Kind = TokGreater;
      }
      return;
    case '(': kind = TokLParen; break;
    case ')': kind = TokRParen; break;
    case '*': kind = TokMul; break;
    case '+': kind = TokPlus; break;
    case ',': kind = TokComma; break;
    case '-': kind = TokMinus; break;
    case '/': kind = TokDivide; break;
    case ';': kind = TokSemicolon; break;
    case '=': kind = TokEq; break;
    case '@': kind = TokAddress; break;
    case '[': kind = TokLBracket; break;
    case ']': kind = TokRBracket; break;
    case '^': kind = TokCaret; break;
    default: CompileError("Unexpected end of program");
  }
  CurrentToken.Kind = kind;
  Next();
}

}  // namespace

void (*LiteralHandler)(Token& literal) = nullptr;
void (*ChecksSwitchHandler)(bool on) = nullptr;

void ResetScanner() {
  CurrentChar = ' ';
  ShortCircuit = false;
  IoChecks = true;
  EndLookahead();
}

// Literals were placed in the data buffer when first read; a replayed token
// keeps its address and is not counted a second time.
void NextToken() {
  if (ReplayPos < Replay.size()) {
    CurrentToken = Replay[ReplayPos].Tok;
    MarkTokenStart(CurrentToken.Line, CurrentToken.Column, CurrentToken.Depth);
    CurrentLine = Replay[ReplayPos].LineAfter;
    ++ReplayPos;
    if (Recording) Recorded.push_back({CurrentToken, CurrentLine});
    return;
  }
  ScanToken();
  if (Recording) Recorded.push_back({CurrentToken, CurrentLine});
}

const Token& PeekToken(size_t n) {
  // Tokens peeked at wait in the replay list, which NextToken empties first.
  if (ReplayPos > 0 && ReplayPos >= Replay.size()) {
    Replay.clear();
    ReplayPos = 0;
  }
  if (Replay.size() - ReplayPos < n) {
    // The source's line counter runs on while the tokens are scanned; the
    // current token's line comes back until NextToken delivers them.
    Token current = CurrentToken;
    int32_t line = CurrentLine;
    if (ReplayPos < Replay.size()) CurrentLine = Replay.back().LineAfter;
    while (Replay.size() - ReplayPos < n) {
      ScanToken();
      Replay.push_back({CurrentToken, CurrentLine});
    }
    CurrentToken = std::move(current);
    CurrentLine = line;
  }
  return Replay[ReplayPos + n - 1].Tok;
}

uint8_t PeekTokenKind() {
  // Within a replay the next token is already known.
  return PeekToken(1).Kind;
}

// The current token goes in first, so index 0 is the token the parser stood on.
void BeginLookahead() {
  Recorded.clear();
  Recorded.push_back({CurrentToken, CurrentLine});
  Recording = true;
}

// Valid from BeginLookahead until ReplayLookahead, which moves the list away; i must be below
// LookaheadLength and is not checked.
const Token& LookaheadToken(size_t i) { return Recorded[i].Tok; }
size_t LookaheadLength() { return Recorded.size(); }

void ReplayLookahead() {
  Recording = false;
  // Tokens that were peeked at beyond the recorded ones still follow them.
  for (size_t i = ReplayPos; i < Replay.size(); ++i) Recorded.push_back(Replay[i]);
  Replay = std::move(Recorded);
  Recorded.clear();
  CurrentToken = Replay[0].Tok;
  CurrentLine = Replay[0].LineAfter;
  ReplayPos = 1;
}

// Replayed tokens not yet delivered are lost, so a LookaheadGuard must stay in scope until the
// parser has consumed the replayed stretch.
void EndLookahead() {
  Recording = false;
  Recorded.clear();
  Replay.clear();
  ReplayPos = 0;
}

void CheckToken(uint8_t kind) {
  if (CurrentToken.Kind != kind)
    CompileError(TokenName(kind) + " expected but " + TokenName(CurrentToken) + " found");
}

void EatToken(uint8_t kind) {
  CheckToken(kind);
  NextToken();
}

// For optional tokens: a mismatch is no error and leaves the token in place.
bool AcceptToken(uint8_t kind) {
  if (CurrentToken.Kind != kind) return false;
  NextToken();
  return true;
}

void CheckIdent() {
  if (CurrentToken.Kind != TokIdent)
    CompileError("Identifier expected but " + TokenName(CurrentToken) + " found");
}

bool ScanPointHere() { return !Recording && ReplayPos >= Replay.size() && SourcePointHere(); }

ScanPoint TakeScanPoint() { return {CurrentToken, CurrentChar, RawChar, TakeSourcePoint()}; }

void GoToScanPoint(const ScanPoint& p) {
  Replay.clear();
  ReplayPos = 0;
  GoToSourcePoint(p.Source);
  CurrentToken = p.Current;
  CurrentChar = p.Char;
  RawChar = p.Raw;
  MarkTokenStart(CurrentToken.Line, CurrentToken.Column, CurrentToken.Depth);
}

uint32_t DirectivesRead() { return Directives; }
