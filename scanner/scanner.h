// The scanner: characters in, one token at a time out.
#pragma once
#include <cstddef>
#include <cstdint>

struct Token;

extern char CurrentChar;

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
