// Typed and untyped files: FILE OF T and FILE with the unit's file routines,
// READ and WRITE of whole records, and the {$I-} switch's IORESULT calls.
#pragma once
#include <cstdint>

#include "symbols/handles.h"

struct IdentEntry;

// A call of the system unit's ASSIGN, RESET, REWRITE, APPEND, CLOSE or EOF
// with the routine's name as the current token: compiled here, for a TEXT
// file as any call of the routine, for the other files through the unit's
// binary routines. False, with nothing read, for any other routine.
bool CompileUnitFileCall(const IdentEntry* routine, bool function, TypeId& type);
// BLOCKREAD, BLOCKWRITE, SEEK, TRUNCATE, ERASE, RENAME after their "(".
void CompileFileProcedure(uint8_t num);
// FILEPOS and FILESIZE between their parentheses.
void CompileFileFunction(uint8_t num, TypeId& type);
// READ or WRITE of a typed file, whose value has gone to EDI: the items
// after it, from the "," before the first.
void CompileTypedFileItems(TypeId file, bool reading);
