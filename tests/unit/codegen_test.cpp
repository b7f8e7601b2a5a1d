// The code generator's bytes: encoders, value operations, control flow and
// the worked sequences that the run-time model fixes byte for byte. The
// expected code is a listing, each instruction's text beside its bytes; a
// failure shows the listing with the emitted bytes where they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "codegen/ops.h"
#include "symbols/predefined.h"
#include "test_support.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Each test starts from a freshly entered program block, and the tests lean on that state: several
// read absolute offsets or set CodeSize themselves, and ProgramStartAndEnd expects its first byte
// at offset 0. Code size, buffer, jump stack and block stack are globals of the generator, so a
// test that disturbs them must enter the block again before it goes on.
class CodegenTest : public ::testing::Test {
 protected:
  void SetUp() override { EnterProgramBlock(2); }
  void TearDown() override { ReleaseSymbolTables(); }

  // The bytes that f emits.
  template <class F>
  Bytes Emitted(F f) {
    // The start must be read before f runs, since f's output is cut out of the shared code buffer
    // by offset. Calls of Emitted within one test therefore append to each other, which matters
    // where a displacement depends on the position.
    int32_t start = CodeSize;
    f();
    return CodeBytes(start, CodeSize);
  }
};

// Joins byte lists in the order given, so that a long sequence can be written as separately
// explained halves.
Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

TEST_F(CodegenTest, Encoders) {
  // AX has shorter encodings than the other registers: one byte for a step of 1, and opcode 05h
  // without a ModRM byte for other amounts. BX takes 81h with ModRM, four bytes in all.
  EXPECT_CODE(Emitted([] { EmitAddRegImm(AX, 1); }), {
      {"inc ax", {0x40}}});
  EXPECT_CODE(Emitted([] { EmitAddRegImm(AX, 300); }), {
      {"add ax,12Ch", {0x05, 0x2C, 0x01}}});
  EXPECT_CODE(Emitted([] { EmitAddRegImm(BX, 4); }), {
      {"add bx,4", {0x81, 0xC3, 0x04, 0x00}}});
  // Adding zero emits nothing, so callers need not test for a zero offset themselves.
  EXPECT_EQ(Emitted([] { EmitAddRegImm(BX, 0); }), Bytes());
  // The tests look at all 32 bits: 65536 is not zero and 65537 is not one.
  EXPECT_CODE(Emitted([] { EmitAddRegImm(AX, 65536); }), {
      {"add ax,0", {0x05, 0x00, 0x00}}});
  EXPECT_CODE(Emitted([] { EmitSubRegImm(AX, 65537); }), {
      {"sub ax,1", {0x2D, 0x01, 0x00}}});
  EXPECT_CODE(Emitted([] { EmitSubRegImm(AX, 1); }), {
      {"dec ax", {0x48}}});
  // A negative amount stays a subtraction with its 16-bit two's complement, -5 = 0FFFBh, and is
  // not turned into an addition of 5.
  EXPECT_CODE(Emitted([] { EmitSubRegImm(AX, -5); }), {
      {"sub ax,0FFFBh", {0x2D, 0xFB, 0xFF}}});
  EXPECT_CODE(Emitted([] { EmitSubRegImm(BX, 2); }), {
      {"sub bx,2", {0x81, 0xEB, 0x02, 0x00}}});
  // With true, zero is loaded by the shorter XOR, which changes the flags; with false the MOV form
  // is kept, and that leaves the flags alone. A value other than zero takes MOV even with true.
  EXPECT_CODE(Emitted([] { EmitMovRegImm(CX, true, 0); }), {
      {"xor cx,cx", {0x33, 0xC9}}});
  EXPECT_CODE(Emitted([] { EmitMovRegImm(AX, false, 0); }), {
      {"mov ax,0", {0xB8, 0x00, 0x00}}});
  EXPECT_CODE(Emitted([] { EmitMovRegImm(BX, true, 2); }), {
      {"mov bx,2", {0xBB, 0x02, 0x00}}});
  EXPECT_CODE(Emitted([] { EmitMovRegReg(BX, SP); }), {
      {"mov bx,sp", {0x89, 0xE3}}});
  EXPECT_CODE(Emitted([] { EmitMovRegReg(BP, SI); }), {
      {"mov bp,si", {0x89, 0xF5}}});
  EXPECT_EQ(Emitted([] { EmitMovRegReg(AX, AX); }), Bytes());
  // The register-to-register ADD names its destination in the ModRM reg field (opcode 03h), while
  // the MOV above names it in the r/m field (89h). Swapping the two fields would still give a
  // valid instruction, but with the operands reversed.
  EXPECT_CODE(Emitted([] { EmitAddRegReg(BX, AX); }), {
      {"add bx,ax", {0x03, 0xD8}}});
  EXPECT_CODE(Emitted([] { EmitPushSeg(SS); EmitPopSeg(DS); EmitPushReg(SI); EmitPopReg(DI); }), {
      {"push ss", {0x16}},
      {"pop ds", {0x1F}},
      {"push si", {0x56}},
      {"pop di", {0x5F}}});
}

TEST_F(CodegenTest, AssignmentOfGlobalFromLocal) {
  // g := l + 1, g a global INTEGER at 0010h, l a local SMALLINT at BP-2.
  Bytes code = Emitted([] {
    // The destination's address goes first, segment and then offset, and waits beneath the value
    // while the right side is computed. Store pops the value into EAX and then finds SI and ES in
    // the order it needs.
    PushVarPtr(0x10, GlobalScope, 0);
    PushVarPtr(-2, LocalScope, 0);
    // The two-word address is replaced by a 32-bit value whatever the variable's size; CWDE widens
    // the SMALLINT. That is why the addition works on EAX although its operands are 16-bit, and
    // why Store can write four bytes for g.
    DerefPtr(SmallIntType);
    PushConst(1);
    BinaryOp(TokPlus, SmallIntType);
    Store(IntegerType);
  });
  EXPECT_CODE(code, {
      {"push ds", {0x1E}},
      {"push word 10h", {0x68, 0x10, 0x00}},
      {"push ss", {0x16}},
      {"lea ax,[bp-2]", {0x8D, 0x86, 0xFE, 0xFF}},
      {"push ax", {0x50}},
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov ax,[es:si]", {0x26, 0x8B, 0x04}},
      {"cwde", {0x66, 0x98}},
      {"push eax", {0x66, 0x50}},
      {"push dword 1", {0x66, 0x68, 0x01, 0x00, 0x00, 0x00}},
      {"pop ecx", {0x66, 0x59}},
      {"pop eax", {0x66, 0x58}},
      {"add eax,ecx", {0x66, 0x03, 0xC1}},
      {"push eax", {0x66, 0x50}},
      {"pop eax", {0x66, 0x58}},
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov [es:si],eax", {0x66, 0x26, 0x89, 0x04}}});
}

TEST_F(CodegenTest, ValueOperations) {
  EXPECT_CODE(Emitted([] { PushConst(0); }), {
      {"push dword 0", {0x66, 0x68, 0x00, 0x00, 0x00, 0x00}}});
  // Two levels out means two steps along the links kept at offset 8 of the frames. The first load
  // goes through BP, which addresses SS by default; the second goes through SI, which would
  // address DS without the 36h prefix.
  EXPECT_CODE(Emitted([] { PushVarPtr(8, LocalScope, 2); }), {
      {"push ss", {0x16}},
      {"mov si,[bp+8]", {0x8B, 0x76, 0x08}},
      {"mov si,[ss:si+8]", {0x36, 0x8B, 0x74, 0x08}},
      {"lea ax,[si+8]", {0x8D, 0x84, 0x08, 0x00}},
      {"push ax", {0x50}}});
  // BOOLEAN and SHORTINT widen with sign; CHAR without.
  EXPECT_CODE(Emitted([] { DerefPtr(BooleanType); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov al,[es:si]", {0x26, 0x8A, 0x04}},
      {"cbw", {0x98}},
      {"cwde", {0x66, 0x98}},
      {"push eax", {0x66, 0x50}}});
  EXPECT_CODE(Emitted([] { DerefPtr(CharType); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"movzx eax,byte [es:si]", {0x66, 0x26, 0x0F, 0xB6, 0x04}},
      {"push eax", {0x66, 0x50}}});
  // An unsupported size ends in an error and not in code. The program block is entered again after
  // each such error, so that the next listing does not start from whatever state the broken-off
  // call left.
  EXPECT_EQ(ErrorOf([] { DerefPtr(StringType); }), "t.pas(0): Internal fault: Illegal designator size");
  EnterProgramBlock(2);
  EXPECT_EQ(ErrorOf([] { Store(StringType); }), "t.pas(0): Internal fault: Illegal designator size");
  EnterProgramBlock(2);
  // REP MOVSB needs DS:SI and ES:DI, so the old DS and DI wait in AX and BX; pushing them would
  // bury the two addresses that are still to be popped. The source address is on top, the
  // destination beneath it. The count 51h is 81 bytes, the size of the string type.
  EXPECT_CODE(Emitted([] { CopyBlock(StringType); }), {
      {"mov ax,ds", {0x8C, 0xD8}},
      {"mov bx,di", {0x89, 0xFB}},
      {"pop si", {0x5E}},
      {"pop ds", {0x1F}},
      {"pop di", {0x5F}},
      {"pop es", {0x07}},
      {"mov cx,51h", {0xB9, 0x51, 0x00}},
      {"cld", {0xFC}},
      {"rep movsb", {0xF3, 0xA4}},
      {"mov ds,ax", {0x8E, 0xD8}},
      {"mov di,bx", {0x89, 0xDF}}});
  // The argument is a distance in bytes from the stack top: 4 reaches the operand lying beneath
  // another 4-byte value. Integer and real both take four bytes, so the conversion is done in
  // place and the stack pointer does not move.
  EXPECT_CODE(Emitted([] { IntToReal(4); }), {
      {"mov bx,sp", {0x89, 0xE3}},
      {"add bx,4", {0x81, 0xC3, 0x04, 0x00}},
      {"fild dword [ss:bx]", {0x36, 0xDB, 0x07}},
      {"fstp dword [ss:bx]", {0x36, 0xD9, 0x1F}}});
  EXPECT_CODE(Emitted([] { UnaryOp(TokNot, IntegerType); }), {
      {"pop eax", {0x66, 0x58}},
      {"not eax", {0x66, 0xF7, 0xD0}},
      {"push eax", {0x66, 0x50}}});
  // NOT of a REAL emits nothing, so the operand stays on the stack as it was.
  EXPECT_EQ(Emitted([] { UnaryOp(TokNot, RealType); }), Bytes());
  // The right operand is loaded first, so the left one ends up in ST0 and FCOMPP compares left
  // with right. SAHF moves the result into the CPU flags, where "below" is the carry. True (all
  // bits set) is pushed beforehand; if JAE is not taken, the 8 bytes it would skip (2 + 6) replace
  // it with 0.
  EXPECT_CODE(Emitted([] { Relation(TokGreaterEq, RealType); }), {
      {"mov bx,sp", {0x89, 0xE3}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"pop eax", {0x66, 0x58}},
      {"mov bx,sp", {0x89, 0xE3}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"pop eax", {0x66, 0x58}},
      {"mov bx,sp", {0x89, 0xE3}},
      {"fcompp", {0xDE, 0xD9}},
      {"fnstsw ax", {0xDF, 0xE0}},
      {"push dword 0FFFFFFFFh", {0x66, 0x68, 0xFF, 0xFF, 0xFF, 0xFF}},
      {"sahf", {0x9E}},
      {"jae +8", {0x73, 0x08}},
      {"pop ecx", {0x66, 0x59}},
      {"push dword 0", {0x66, 0x68, 0x00, 0x00, 0x00, 0x00}}});
  // IDIV divides EDX:EAX, so CDQ must first spread the dividend's sign into EDX. The remainder
  // comes back in EDX and has the dividend's sign: -7 MOD 3 gives -1.
  EXPECT_CODE(Emitted([] { BinaryOp(TokMod, IntegerType); }), {
      {"pop ecx", {0x66, 0x59}},
      {"pop eax", {0x66, 0x58}},
      {"cdq", {0x66, 0x99}},
      {"idiv ecx", {0x66, 0xF7, 0xF9}},
      {"mov eax,edx", {0x66, 0x8B, 0xC2}},
      {"push eax", {0x66, 0x50}}});
  // After both loads the left operand is in ST0; FXCH puts it in ST1, so that FDIVP computes left
  // / right. One POP is enough, because the quotient overwrites the left operand's slot. The two
  // MOV BX,SP are encoded differently (89 E3 and 8B DC), and the comparison is by bytes.
  EXPECT_CODE(Emitted([] { BinaryOp(TokDivide, RealType); }), {
      {"mov bx,sp", {0x89, 0xE3}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"pop eax", {0x66, 0x58}},
      {"mov bx,sp", {0x8B, 0xDC}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"fxch st1", {0xD9, 0xC9}},
      {"fdivp st1", {0xDE, 0xF9}},
      {"fstp dword [ss:bx]", {0x36, 0xD9, 0x1F}}});
  // JGE skips the 3-byte NEG for zero and positive values. NEG leaves the lowest integer,
  // 80000000h, unchanged, so its absolute value stays negative.
  EXPECT_CODE(Emitted([] { MathFunc(PredefAbs, IntegerType); }), {
      {"pop eax", {0x66, 0x58}},
      {"cmp eax,0", {0x66, 0x83, 0xF8, 0x00}},
      {"jge +3", {0x7D, 0x03}},
      {"neg eax", {0x66, 0xF7, 0xD8}},
      {"push eax", {0x66, 0x50}}});
  // The second argument is the variable's size in bytes: 2 gives a word decrement directly in
  // memory, with no value passing through the stack.
  EXPECT_CODE(Emitted([] { IncDec(PredefDec, 2); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"dec word [es:si]", {0x26, 0xFF, 0x0C}}});
  // INP fills the whole destination with the byte, zero-extended.
  EXPECT_CODE(Emitted([] { PortIO(PredefInp, 1); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"pop edx", {0x66, 0x5A}},
      {"in al,dx", {0xEC}},
      {"mov [es:si],al", {0x26, 0x88, 0x04}}});
  EXPECT_CODE(Emitted([] { PortIO(PredefInp, 2); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"pop edx", {0x66, 0x5A}},
      {"in al,dx", {0xEC}},
      {"movzx ax,al", {0x0F, 0xB6, 0xC0}},
      {"mov [es:si],ax", {0x26, 0x89, 0x04}}});
  EXPECT_CODE(Emitted([] { PortIO(PredefInp, 4); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"pop edx", {0x66, 0x5A}},
      {"in al,dx", {0xEC}},
      {"movzx eax,al", {0x66, 0x0F, 0xB6, 0xC0}},
      {"mov [es:si],eax", {0x66, 0x26, 0x89, 0x04}}});
  // The value was pushed after the port, so it comes off first. Whatever the operand's size, one
  // byte goes out: BL by way of AL, since OUT takes its data from there.
  EXPECT_CODE(Emitted([] { PortIO(PredefOutp, 4); }), {
      {"pop ebx", {0x66, 0x5B}},
      {"pop edx", {0x66, 0x5A}},
      {"mov al,bl", {0x8A, 0xC3}},
      {"out dx,al", {0xEE}}});
  // NEW leaves through the heap-overflow exit when DOS sets the carry flag.
  EXPECT_CODE(Emitted([] { NewDispose(PredefNew, 17); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov ah,48h", {0xB4, 0x48}},
      {"mov bx,2", {0xBB, 0x02, 0x00}},
      {"int 21h", {0xCD, 0x21}},
      {"jae +3", {0x73, 0x03}},
      {"nop", {0x90}},
      {"nop", {0x90}},
      {"nop", {0x90}},
      {"shl eax,byte 10h", {0x66, 0xC1, 0xE0, 0x10}},
      {"mov [es:si],eax", {0x66, 0x26, 0x89, 0x04}}});
  // A type beyond 64 KiB asks for the whole 64 KiB its offsets can reach.
  EXPECT_EQ(Emitted([] { NewDispose(PredefNew, int64_t{1} << 20); }).at(4), 0xBB);
  // The NEW sequence is 22 bytes long, so 17 before its end is offset 5, the operand of the MOV BX
  // whose opcode was checked at offset 4. It reads 1000h paragraphs of 16 bytes, which is 64 KiB;
  // the type's real 10000h paragraphs would not fit in BX.
  EXPECT_EQ(CodeBytes(CodeSize - 17, CodeSize - 15), Bytes({0x00, 0x10}));
  // DOS function 49h frees the block whose segment is in ES. LES therefore fetches the pointer's
  // value through the variable's address, and the size of 17 leaves no trace in the code.
  EXPECT_CODE(Emitted([] { NewDispose(PredefDispose, 17); }), {
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov ah,49h", {0xB4, 0x49}},
      {"les si,[es:si]", {0x26, 0xC4, 0x34}},
      {"int 21h", {0xCD, 0x21}}});
  // One word load sets both halves of AX: function 4Ch in AH and the exit code 7 in AL.
  EXPECT_CODE(Emitted([] { Halt(7); }), {
      {"mov ax,4C07h", {0xB8, 0x07, 0x4C}},
      {"int 21h", {0xCD, 0x21}}});
  // Taken together, the pair removes the two dwords lying beneath the file and leaves the file on
  // top again.
  EXPECT_CODE(Emitted([] { PopFileToEDI(); PushFileFromEDI(); }), {
      {"pop edi", {0x66, 0x5F}},
      {"pop eax", {0x66, 0x58}},
      {"pop eax", {0x66, 0x58}},
      {"push edi", {0x66, 0x57}}});
}

TEST_F(CodegenTest, IntrRegisterRecord) {
  // The record is reached through ES:BP, because BP is not among the registers loaded from it.
  // FLAGS is pushed while the other registers are still free and popped directly before INT, so
  // that no instruction between changes it. The ES pushed earlier then lies on top of the stack
  // when the interrupt returns.
  const Bytes load = {
      0x5E, 0x07,                    // pop si; pop es: the record
      0x1E, 0x55, 0x89, 0xF5,        // push ds; push bp; mov bp,si
      0x06,                          // push es: the record's segment, kept across the call
      0x26, 0xFF, 0x76, 0x1C,        // push word es:[bp+1Ch]: FLAGS
      0x26, 0x8B, 0x46, 0x18, 0x8E, 0xD8,  // ds := the DS field
      0x26, 0x8B, 0x46, 0x00, 0x26, 0x8B, 0x5E, 0x04, 0x26, 0x8B, 0x4E, 0x08,
      0x26, 0x8B, 0x56, 0x0C, 0x26, 0x8B, 0x7E, 0x10, 0x26, 0x8B, 0x76, 0x14,  // ax..si
      0x9D, 0xCD, 0x33};             // popf; int 33h
  // Order matters here: the returned flags are saved before XOR changes them, and AX is stored
  // before XOR clears it. The high halves at 02h to 16h and at 1Eh are zeroed; 1Ah is not among
  // them, since the DS field at 18h is not written back.
  const Bytes store = {
      0x07,                          // pop es: the record again, whatever ES the call returned
      0x9C, 0xFB,                    // pushf: the returned flags; sti
      0x26, 0x89, 0x46, 0x00, 0x26, 0x89, 0x5E, 0x04, 0x26, 0x89, 0x4E, 0x08,
      0x26, 0x89, 0x56, 0x0C, 0x26, 0x89, 0x7E, 0x10, 0x26, 0x89, 0x76, 0x14,  // ax..si
      0x26, 0x8F, 0x46, 0x1C,        // pop word es:[bp+1Ch]: FLAGS
      0x31, 0xC0,                    // xor ax,ax: the high halves of the fields written back
      0x26, 0x89, 0x46, 0x02, 0x26, 0x89, 0x46, 0x06, 0x26, 0x89, 0x46, 0x0A, 0x26, 0x89, 0x46, 0x0E,
      0x26, 0x89, 0x46, 0x12, 0x26, 0x89, 0x46, 0x16, 0x26, 0x89, 0x46, 0x1E,
      0x5D, 0x1F};                   // pop bp; pop ds
  EXPECT_EQ(Emitted([] { Intr(0x33); }), Cat({load, store}));
}

TEST_F(CodegenTest, TruncKeepsItsControlWordInReservedStack) {
  // Without truncation FISTP rounds by the control word in force; the program prologue's FNINIT
  // sets that to rounding to nearest, so 2.7 becomes 3.
  Bytes round = Emitted([] { RealToInt(false); });
  EXPECT_CODE(round, {
      {"mov bx,sp", {0x89, 0xE3}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"fistp dword [ss:bx]", {0x36, 0xDB, 0x1F}}});
  // The words 0F7Fh and 37Fh differ in the two rounding bits (0C00h): with both set FISTP cuts off
  // the fraction, so 2.7 becomes 2, and 37Fh is the state FNINIT leaves. Lowering SP protects the
  // word at BX-2, because an interrupt on this stack would otherwise push its return data over it.
  Bytes trunc = Emitted([] { RealToInt(true); });
  // SP is lowered over the word before it is written, and restored after.
  EXPECT_CODE(trunc, {
      {"mov bx,sp", {0x89, 0xE3}},
      {"fld dword [ss:bx]", {0x36, 0xD9, 0x07}},
      {"sub sp,2", {0x83, 0xEC, 0x02}},
      {"mov word [ss:bx-2],0F7Fh", {0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x0F}},
      {"fldcw [ss:bx-2]", {0x36, 0xD9, 0x6F, 0xFE}},
      {"fistp dword [ss:bx]", {0x36, 0xDB, 0x1F}},
      {"mov word [ss:bx-2],37Fh", {0x36, 0xC7, 0x47, 0xFE, 0x7F, 0x03}},
      {"fldcw [ss:bx-2]", {0x36, 0xD9, 0x6F, 0xFE}},
      {"add sp,2", {0x83, 0xC4, 0x02}}});
}

TEST_F(CodegenTest, IndexArrayScaling) {
  // Builds an array type from its element type and bounds. The bounds live in a subrange type of
  // their own, to which the array's IndexType points.
  auto arrayOf = [](TypeId element, int32_t low, int32_t high) {
    TypeId index = NewType(SubrangeKind);
    TypeTable[index].BaseType = IntegerType;
    TypeTable[index].Low = low;
    TypeTable[index].High = high;
    TypeId a = NewType(ArrayKind);
    TypeTable[a].IndexType = index;
    TypeTable[a].BaseType = element;
    return a;
  };
  TypeId bytes0 = arrayOf(CharType, 0, 9), ints1 = arrayOf(IntegerType, 1, 9);
  // The fields are packed without padding: A takes bytes 0 and 1, B starts at 2, and the record is
  // 6 bytes long.
  TypeId rec6 = NewType(RecordKind);
  DeclareField(rec6, ShortName("A", 1), SmallIntType);
  DeclareField(rec6, ShortName("B", 1), IntegerType);
  uint8_t recs = arrayOf(rec6, 0, 3);
  // With low bound 0 and one-byte elements the index is already the offset, so neither a
  // subtraction nor a scaling is emitted. Just the offset half of the address is popped and
  // changed; the segment stays beneath it.
  EXPECT_CODE(Emitted([&] { IndexArray(bytes0); }), {
      {"pop eax", {0x66, 0x58}},
      {"pop bx", {0x5B}},
      {"add bx,ax", {0x03, 0xD8}},
      {"push bx", {0x53}}});
  // The low bound is subtracted before scaling, and a size that is a power of two becomes a shift:
  // index 3 gives 2, then 2 * 4 = 8.
  EXPECT_CODE(Emitted([&] { IndexArray(ints1); }), {
      {"pop eax", {0x66, 0x58}},
      {"dec ax", {0x48}},
      {"shl ax,byte 2", {0xC1, 0xE0, 0x02}},
      {"pop bx", {0x5B}},
      {"add bx,ax", {0x03, 0xD8}},
      {"push bx", {0x53}}});
  // Six is not a power of two, so the offset is multiplied: index 2 gives 12. MUL also overwrites
  // DX.
  EXPECT_CODE(Emitted([&] { IndexArray(recs); }), {
      {"pop eax", {0x66, 0x58}},
      {"mov cx,6", {0xB9, 0x06, 0x00}},
      {"mul cx", {0xF7, 0xE1}},
      {"pop bx", {0x5B}},
      {"add bx,ax", {0x03, 0xD8}},
      {"push bx", {0x53}}});
  // The first field lies at offset 0, so the addition disappears while the POP and PUSH around it
  // remain.
  EXPECT_CODE(Emitted([&] { SelectField(rec6, 1); }), {
      {"pop ax", {0x58}},
      {"push ax", {0x50}}});
  EXPECT_CODE(Emitted([&] { SelectField(rec6, 2); }), {
      {"pop ax", {0x58}},
      {"add ax,2", {0x05, 0x02, 0x00}},
      {"push ax", {0x50}}});
}

TEST_F(CodegenTest, WhileLoop) {
  // WHILE i < 10 DO i := i + 1, i a global INTEGER at 0, from offset 0100h.
  CodeSize = 0x100;
  // The loop's start, 0100h, is remembered here, and JumpIfFalse below adds the position of its
  // still open exit jump. WhileEnd uses both.
  LoopStart();
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  PushConst(10);
  Relation(TokLess, IntegerType);
  JumpIfFalse();
  PushVarPtr(0, GlobalScope, 0);
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  PushConst(1);
  BinaryOp(TokPlus, IntegerType);
  Store(IntegerType);
  WhileEnd();
  EXPECT_EQ(CodeSize, 0x15E);
  // The condition is turned round to skip a near jump, as a short conditional jump reaches at most
  // 127 bytes forward. The exit goes from 134h by 2Ah to 15Eh, just past the loop.
  EXPECT_CODE(CodeBytes(0x129, 0x134), {
      {"pop eax", {0x66, 0x58}},
      {"cmp eax,0", {0x66, 0x83, 0xF8, 0x00}},
      {"jne +3", {0x75, 0x03}},
      {"jmp +42", {0xE9, 0x2A, 0x00}}});
  // The jump back ends at 15Eh, and 15Eh - 94 = 100h is where the condition is evaluated again.
  EXPECT_CODE(CodeBytes(0x15B, 0x15E), {
      {"jmp -94", {0xE9, 0xA2, 0xFF}}});
  // Zero shows that the loop took back the positions it had pushed; one left over would be patched
  // by an enclosing statement.
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, ForLoopEndsOverTheFullRange) {
  // FOR i := 1 TO 10 DO with an empty body, i a local INTEGER at BP-4, from 0200h.
  CodeSize = 0x200;
  PushVarPtr(-4, LocalScope, 0);
  PushConst(1);
  PushConst(10);
  // The final value lies above the start value, so it is parked in EDX while Store consumes the
  // start value and the address. Pushed back, it stays on the stack for as long as the loop runs,
  // and a body must leave the stack level as it found it.
  PopToEDX();
  Store(IntegerType);
  PushFromEDX();
  LoopStart();
  ForTest(-4, LocalScope, IntegerType, false);
  int32_t bodyEnd = CodeSize;
  ForEnd(-4, LocalScope, IntegerType, false);
  // The test reads the final value by POP and PUSH, which keeps it in place. An empty range such
  // as 10 TO 1 fails JLE at once and jumps from 22Fh by 22h to 251h, the POP ECX that drops the
  // final value.
  EXPECT_CODE(CodeBytes(0x200, 0x22F), {
      {"push ss", {0x16}},
      {"lea ax,[bp-4]", {0x8D, 0x86, 0xFC, 0xFF}},
      {"push ax", {0x50}},
      {"push dword 1", {0x66, 0x68, 0x01, 0x00, 0x00, 0x00}},
      {"push dword 0Ah", {0x66, 0x68, 0x0A, 0x00, 0x00, 0x00}},
      {"pop edx", {0x66, 0x5A}},
      {"pop eax", {0x66, 0x58}},
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"mov [es:si],eax", {0x66, 0x26, 0x89, 0x04}},
      {"push edx", {0x66, 0x52}},
      {"pop ecx", {0x66, 0x59}},
      {"push ecx", {0x66, 0x51}},
      {"mov eax,[bp-4]", {0x66, 0x8B, 0x86, 0xFC, 0xFF}},
      {"cmp eax,ecx", {0x66, 0x3B, 0xC1}},
      {"jle +3", {0x7E, 0x03}},
      {"jmp +34", {0xE9, 0x22, 0x00}}});
  // The step compares with the final value first, so that a counter at the
  // end of its type's range leaves instead of wrapping.
  Bytes step = CodeBytes(bodyEnd, CodeSize);
  // SETE keeps the comparison in DL because INC replaces the flags. On the last pass the counter
  // still goes from 10 to 11 before JNE skips the jump back. That jump ends at 251h, and 251h - 51
  // = 21Eh is the loop's test.
  EXPECT_CODE(step, {
      {"pop ecx", {0x66, 0x59}},
      {"push ecx", {0x66, 0x51}},
      {"mov eax,[bp-4]", {0x66, 0x8B, 0x86, 0xFC, 0xFF}},
      {"cmp eax,ecx", {0x66, 0x3B, 0xC1}},
      {"sete dl", {0x0F, 0x94, 0xC2}},
      {"push ss", {0x16}},
      {"lea ax,[bp-4]", {0x8D, 0x86, 0xFC, 0xFF}},
      {"push ax", {0x50}},
      {"pop si", {0x5E}},
      {"pop es", {0x07}},
      {"inc dword [es:si]", {0x66, 0x26, 0xFF, 0x04}},
      {"test dl,dl", {0x84, 0xD2}},
      {"jne +3", {0x75, 0x03}},
      {"jmp -51", {0xE9, 0xCD, 0xFF}},
      {"pop ecx", {0x66, 0x59}}});
  EXPECT_EQ(CodeSize, 0x253);
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, ForCounterLoads) {
  // PopPosition discards the exit jump's position that ForTest left, so its three bytes stay NOPs
  // and the jump stack is balanced. The true argument selects DOWNTO, which turns JLE into JGE. A
  // global counter is read directly from DS.
  EXPECT_CODE(Emitted([] { ForTest(0x20, GlobalScope, ShortIntType, true); PopPosition(); }), {
      {"pop ecx", {0x66, 0x59}},
      {"push ecx", {0x66, 0x51}},
      {"mov al,[20h]", {0xA0, 0x20, 0x00}},
      {"cbw", {0x98}},
      {"cwde", {0x66, 0x98}},
      {"cmp eax,ecx", {0x66, 0x3B, 0xC1}},
      {"jge +3", {0x7D, 0x03}},
      {"nop", {0x90}},
      {"nop", {0x90}},
      {"nop", {0x90}}});
  // CHAR is widened with zeros, so that codes from 128 up compare as larger than the lower ones
  // and not as negative.
  EXPECT_CODE(Emitted([] { ForTest(0x20, GlobalScope, CharType, false); PopPosition(); }), {
      {"pop ecx", {0x66, 0x59}},
      {"push ecx", {0x66, 0x51}},
      {"movzx eax,byte [20h]", {0x66, 0x0F, 0xB6, 0x06, 0x20, 0x00}},
      {"cmp eax,ecx", {0x66, 0x3B, 0xC1}},
      {"jle +3", {0x7E, 0x03}},
      {"nop", {0x90}},
      {"nop", {0x90}},
      {"nop", {0x90}}});
  EXPECT_CODE(Emitted([] { ForTest(-2, LocalScope, SmallIntType, false); PopPosition(); }), {
      {"pop ecx", {0x66, 0x59}},
      {"push ecx", {0x66, 0x51}},
      {"mov ax,[bp-2]", {0x8B, 0x86, 0xFE, 0xFF}},
      {"cwde", {0x66, 0x98}},
      {"cmp eax,ecx", {0x66, 0x3B, 0xC1}},
      {"jle +3", {0x7E, 0x03}},
      {"nop", {0x90}},
      {"nop", {0x90}},
      {"nop", {0x90}}});
}

TEST_F(CodegenTest, CaseStatement) {
  // CASE x OF 1, 3: ; 5..7: END, x a global INTEGER at 0, from 0300h.
  CodeSize = 0x300;
  PushVarPtr(0, GlobalScope, 0);
  DerefPtr(IntegerType);
  // From here on the selector stays in ECX, and AL collects matches. LAHF puts the zero flag in
  // bit 6 of AH, so ORing AH into AL makes bit 40h mean that some label was equal; the other flag
  // bits are masked out later.
  CaseSelector();
  CaseLabel(1);
  CaseLabel(3);
  CaseBranchTest();
  CaseBranchEnd();
  // A range sets bit 40h itself once both bounds hold: 6 passes JL and JG and reaches the OR,
  // while 4 skips the 11 bytes up to the mask. AL needs no clearing before the second branch, as
  // that is reached with the masked AL equal to 0.
  CaseRange(5, 7);
  CaseBranchTest();
  CaseBranchEnd();
  // The argument is the number of branches whose exit jumps are still open. Both are pointed at
  // 34Ch: the first by +30 from 32Eh, the second by +0.
  ResolveCaseExits(2);
  EXPECT_CODE(CodeBytes(0x30C, 0x34C), {
      {"pop ecx", {0x66, 0x59}},
      {"mov al,0", {0xB0, 0x00}},
      {"cmp ecx,1", {0x66, 0x81, 0xF9, 0x01, 0x00, 0x00, 0x00}},
      {"lahf", {0x9F}},
      {"or al,ah", {0x0A, 0xC4}},
      {"cmp ecx,3", {0x66, 0x81, 0xF9, 0x03, 0x00, 0x00, 0x00}},
      {"lahf", {0x9F}},
      {"or al,ah", {0x0A, 0xC4}},
      {"and al,40h", {0x24, 0x40}},
      {"jne +3", {0x75, 0x03}},
      {"jmp +3", {0xE9, 0x03, 0x00}},
      {"jmp +30", {0xE9, 0x1E, 0x00}},
      {"cmp ecx,5", {0x66, 0x81, 0xF9, 0x05, 0x00, 0x00, 0x00}},
      {"jl +11", {0x7C, 0x0B}},
      {"cmp ecx,7", {0x66, 0x81, 0xF9, 0x07, 0x00, 0x00, 0x00}},
      {"jg +2", {0x7F, 0x02}},
      {"or al,40h", {0x0C, 0x40}},
      {"and al,40h", {0x24, 0x40}},
      {"jne +3", {0x75, 0x03}},
      {"jmp +3", {0xE9, 0x03, 0x00}},
      {"jmp +0", {0xE9, 0x00, 0x00}}});
  EXPECT_EQ(JumpStackTop, 0);
}

TEST_F(CodegenTest, IfElseAndCalls) {
  CodeSize = 0x40;
  JumpIfFalse();
  PushConst(1);
  ElseJump();
  PushConst(2);
  ResolveJump();
  // A false condition skips the first push and the jump after it, 6 + 3 = 9 bytes, and so lands on
  // the ELSE part. ElseJump closes that exit and opens one over the 6-byte second push.
  EXPECT_CODE(CodeBytes(0x40, CodeSize), {
      {"pop eax", {0x66, 0x58}},
      {"cmp eax,0", {0x66, 0x83, 0xF8, 0x00}},
      {"jne +3", {0x75, 0x03}},
      {"jmp +9", {0xE9, 0x09, 0x00}},
      {"push dword 1", {0x66, 0x68, 0x01, 0x00, 0x00, 0x00}},
      {"jmp +6", {0xE9, 0x06, 0x00}},
      {"push dword 2", {0x66, 0x68, 0x02, 0x00, 0x00, 0x00}}});
  CodeSize = 0x100;
  // The callee's link is found by the same steps as an outer variable's frame. Return address,
  // alignment word and the saved EBP take 2 + 2 + 4 bytes, which puts the link at BP+8. The call
  // ends at 10Dh, and 40h - 10Dh = -205.
  EXPECT_CODE(Emitted([] { CallRoutine(0x40, 2, false); }), {
      {"mov si,[bp+8]", {0x8B, 0x76, 0x08}},
      {"mov si,[ss:si+8]", {0x36, 0x8B, 0x74, 0x08}},
      {"push esi", {0x66, 0x56}},
      {"push ax", {0x50}},
      {"call -205", {0xE8, 0x33, 0xFF}},
      {"pop ax", {0x58}}});
  EXPECT_CODE(Emitted([] { CallRoutine(0x200, 0, false); }), {
      {"push ebp", {0x66, 0x55}},
      {"push ax", {0x50}},
      {"call +236", {0xE8, 0xEC, 0x00}},
      {"pop ax", {0x58}}});
  // A library routine compiled with -O releases the alignment word itself.
  EXPECT_CODE(Emitted([] { CallRoutine(0x200, 0, true); }), {
      {"push ebp", {0x66, 0x55}},
      {"push ax", {0x50}},
      {"call +229", {0xE8, 0xE5, 0x00}}});
  // RET releases 16 bytes: the 12 passed in and 4 for the link. The alignment word's two bytes are
  // left to the caller's POP AX.
  EXPECT_CODE(Emitted([] { RoutinePrologue(6); RoutineEpilogue(); ReturnFromRoutine(12); }), {
      {"push ebp", {0x66, 0x55}},
      {"mov ebp,esp", {0x66, 0x8B, 0xEC}},
      {"sub esp,6", {0x66, 0x81, 0xEC, 0x06, 0x00, 0x00, 0x00}},
      {"mov esp,ebp", {0x66, 0x8B, 0xE5}},
      {"pop ebp", {0x66, 0x5D}},
      {"ret 10h", {0xC2, 0x10, 0x00}}});
}

TEST_F(CodegenTest, NothingIsStoredForUnreachableBlocks) {
  CodeSize = 0x10;
  BlockStackTop = 2;
  // Reachability is looked up for the block on top of the block stack, so swapping the top entry
  // is enough to turn storing off and on again.
  BlockStack[2] = 7;  // not reachable
  PushConst(5);
  Placeholder();
  EXPECT_EQ(CodeSize, 0x10);
  BlockStackTop = 1;
  PushConst(5);
  EXPECT_EQ(CodeSize, 0x16);
  // Pass 1 counts every block but stores nothing.
  Pass = 1;
  // The marker shows that pass 1 leaves the buffer alone: the 6-byte push moves CodeSize from 16h
  // to 1Ch even in the unreachable block, yet neither it nor PatchByte changes the byte.
  CodeBuffer[0x16] = 0xAA;
  BlockStackTop = 2;
  PushConst(5);
  EXPECT_EQ(CodeSize, 0x1C);
  EXPECT_EQ(CodeBuffer[0x16], 0xAA);
  PatchByte(0x16, 0x00);
  EXPECT_EQ(CodeBuffer[0x16], 0xAA);
}

TEST_F(CodegenTest, CodeSizeLimit) {
  // The limit is inclusive: the byte that fills the buffer is accepted, and the next one is an
  // error. A group of three bytes fails too when two places are left.
  CodeSize = MaxCodeSize - 1;
  EmitByte(0x90);
  EXPECT_EQ(ErrorOf([] { EmitByte(0x90); }), "t.pas(0): Maximum code size exceeded");
  EnterProgramBlock(2);
  CodeSize = MaxCodeSize - 2;
  EXPECT_EQ(ErrorOf([] { EmitBytes({1, 2, 3}); }), "t.pas(0): Maximum code size exceeded");
}

TEST_F(CodegenTest, StringDataLimit) {
  std::string chunk(80, 'x');
  while (DataSize + 81 <= MaxStringData) PlaceData(chunk.data(), 80);
  // A string takes one byte more than its characters, 81 for 80. The loop stops with fewer than 81
  // bytes left, so n is at most 79 and the chunk is long enough.
  int32_t n = MaxStringData - DataSize - 1;  // fits exactly
  PlaceData(chunk.data(), n);
  EXPECT_EQ(DataSize, MaxStringData);
  // Even an empty string needs its one extra byte, so it no longer fits.
  EXPECT_EQ(ErrorOf([] { PlaceData("", 0); }), "t.pas(0): Maximum string data size exceeded");
}

TEST_F(CodegenTest, ProgramStartAndEnd) {
  ProgramPrologue();
  ForwardJump();
  ResolveJump();
  PlaceData("abc", 3);
  ProgramEpilogue();
  // The 2 loaded into DS and ES is the data's paragraph, counted from the start of the code: 32
  // bytes of code / 16. It can be filled in only at the end, when the code's size is known.
  EXPECT_CODE(CodeBytes(0, 16), {
      {"mov ax,2", {0xB8, 0x02, 0x00}},
      {"push ax", {0x50}},
      {"push ax", {0x50}},
      {"pop ds", {0x1F}},
      {"pop es", {0x07}},
      {"fninit", {0xDB, 0xE3}},
      {"cld", {0xFC}},
      {"jmp +0", {0xE9, 0x00, 0x00}},
      {"mov ax,4C00h", {0xB8, 0x00, 0x4C}}});
  // The code ends with INT 21h at 16 and 17 and is padded with NOPs to 32, a paragraph boundary,
  // so that the data can begin at a segment of its own. The data's 3 + 1 bytes are likewise filled
  // up to 16.
  EXPECT_EQ(CodeSize, 32);
  EXPECT_EQ(CodeBuffer[16], 0xCD);
  EXPECT_EQ(CodeBuffer[31], 0x90);
  EXPECT_EQ(DataSize, 16);
  // The one word that depends on the load address is the operand of the first MOV, at offset 1;
  // the DOS loader adds the load segment to it.
  EXPECT_EQ(RelocationCount, 1);
  EXPECT_EQ(RelocationTable[0].Offset, 1);
}

}  // namespace
