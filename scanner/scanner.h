// The scanner: characters in, one token at a time out.
#pragma once
#include <cstddef>
#include <cstdint>

#include "scanner/tokens.h"
#include "source/source.h"

extern char CurrentChar;
// {$B-} seen last rather than {$B+}: AND and OR of BOOLEANs short-circuit.
extern bool ShortCircuit;
// {$I-} in force: file routines leave their errors to IORESULT.
extern bool IoChecks;

// What the scanner meets that is not its business, handed on at once: each
// quoted literal (its text in the token's Chars and StrLength), so that the
// literals lie in the data segment in the order of the text, and each
// {$C+} or {$C-} where it stands. The parser installs both (ResetParser);
// without them literals are only scanned and the switch is dropped.
extern void (*LiteralHandler)(Token& literal);
extern void (*ChecksSwitchHandler)(bool on);

// Before each pass, once the main file is open: the first NextToken reads
// its first character.
void ResetScanner();
void NextToken();
void CheckToken(uint8_t kind);
void EatToken(uint8_t kind);
bool AcceptToken(uint8_t kind);
void CheckIdent();

// The n-th token after the current one (n >= 1), read ahead without
// consuming it.
const Token& PeekToken(size_t n);

// Reading ahead, for a parser that must see a stretch of tokens before it
// knows how to parse them. BeginLookahead records the current token and
// every one NextToken reads after it; ReplayLookahead makes the first of them
// current again and has NextToken deliver the rest before it reads on.
// EndLookahead drops whatever is left, also after an error.
// The kind of the token after the current one, which the next NextToken
// then delivers as usual.
uint8_t PeekTokenKind();
void BeginLookahead();
size_t LookaheadLength();
const Token& LookaheadToken(size_t i);
void ReplayLookahead();
void EndLookahead();

// Ends the lookahead when it goes out of scope, however that happens.
struct LookaheadGuard {
  LookaheadGuard() { BeginLookahead(); }
  ~LookaheadGuard() { EndLookahead(); }
  LookaheadGuard(const LookaheadGuard&) = delete;
  LookaheadGuard& operator=(const LookaheadGuard&) = delete;
};

// A place in the token stream to come back to in the next pass: the
// scanner's state once a token has been scanned, with no token read ahead
// and no lookahead recording.
struct ScanPoint {
  Token Current;
  char Char = ' ', Raw = ' ';
  SourcePoint Source;
};
bool ScanPointHere();
ScanPoint TakeScanPoint();
void GoToScanPoint(const ScanPoint& p);
// Directives read so far.
uint32_t DirectivesRead();
