// Open array parameters: CONST a: ARRAY OF T and VAR a: ARRAY OF T take any
// one-dimensional array of T, indexed from 0 to HIGH(a). The caller passes
// the array's address and, in a hidden parameter after it, its HIGH.
#pragma once
#include <cstdint>

#include "scanner/tokens.h"

struct IdentEntry;
struct ParamEntry;

bool IsOpenArray(uint8_t type);
// OpenArray = ARRAY OF TypeIdent, with ARRAY the current token.
uint8_t CompileOpenArrayType();
// The name of the hidden parameter that holds an open array's HIGH.
ShortName OpenHighName(const ShortName& array);
// The actual parameter for an open array formal: its address, then its HIGH.
void PassOpenArray(const ParamEntry* formal);
// Pushes the HIGH of the open array parameter named array.
void PushOpenHigh(const ShortName& array);
