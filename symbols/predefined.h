// The built-in types and identifiers, entered when the program block opens.
#pragma once
#include <cstdint>

#include "symbols/handles.h"

enum PredefNum : uint8_t {
  PredefInc = 1, PredefDec, PredefRead, PredefWrite, PredefReadln, PredefWriteln, PredefInp,
  PredefOutp, PredefNew, PredefDispose, PredefHalt, PredefIntr,
  PredefSizeof = 15, PredefOrd, PredefChr, PredefPred, PredefSucc, PredefRound, PredefTrunc,
  PredefAbs, PredefSqr, PredefSin, PredefCos, PredefArctan, PredefExp, PredefLn, PredefSqrt,
  PredefExit, PredefBreak, PredefContinue, PredefFillchar, PredefMove, PredefPtr,
  PredefLow, PredefHigh, PredefOdd, PredefHi, PredefLo, PredefSwap, PredefUpcase, PredefInt,
  PredefFrac, PredefBlockRead, PredefBlockWrite, PredefSeek, PredefTruncate, PredefErase,
  PredefRename, PredefFilePos, PredefFileSize,
  // Marks the type names BYTE, WORD and LONGINT, which a program may declare anew.
  PredefTypeName
};

// The built-in types BYTE and WORD, and the untyped FILE.
extern TypeId ByteType, WordType, FileType;

// Built-ins from here on came after programs could already use their names:
// a declaration at program level hides them instead of being a duplicate.
constexpr uint8_t FirstHideablePredef = PredefExit;

void DeclarePredefinedTypes();
void DeclarePredefinedIdents();
