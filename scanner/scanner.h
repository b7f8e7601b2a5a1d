// The scanner: characters in, one token at a time out.
#pragma once
#include <cstdint>

extern char CurrentChar;

void NextToken();
void CheckToken(uint8_t kind);
void EatToken(uint8_t kind);
bool AcceptToken(uint8_t kind);
void CheckIdent();
