// The built-in types and identifiers, entered when the program block opens.
#pragma once
#include <cstdint>

enum PredefNum : uint8_t {
  PredefInc = 1, PredefDec, PredefRead, PredefWrite, PredefReadln, PredefWriteln, PredefInp,
  PredefOutp, PredefNew, PredefDispose, PredefHalt, PredefIntr,
  PredefSizeof = 15, PredefOrd, PredefChr, PredefPred, PredefSucc, PredefRound, PredefTrunc,
  PredefAbs, PredefSqr, PredefSin, PredefCos, PredefArctan, PredefExp, PredefLn, PredefSqrt,
  PredefExit, PredefBreak, PredefContinue, PredefFillchar, PredefMove, PredefPtr,
  PredefLow, PredefHigh, PredefOdd, PredefHi, PredefLo, PredefSwap, PredefUpcase, PredefInt,
  PredefFrac,
  // Marks the type names BYTE, WORD and LONGINT, which a program may declare anew.
  PredefTypeName
};

// The built-in types BYTE and WORD.
extern uint8_t ByteType, WordType;

// Built-ins from here on came after programs could already use their names:
// a declaration at program level hides them instead of being a duplicate.
constexpr uint8_t FirstHideablePredef = PredefExit;

void DeclarePredefinedTypes();
void DeclarePredefinedIdents();
