program interp;
{ Free Pascal copy of ../programs/interp.pas, for the comparison in run.sh. }
{$packrecords 1}{$B+}{$R-}{$Q-}
type integer = longint; real = single;
{ A bytecode interpreter: a stack machine of 16 operations dispatched by
  CASE, running a loop that sums and mixes numbers. }
const
  OpPush = 0; OpLoad = 1; OpStore = 2; OpAdd = 3; OpSub = 4; OpMul = 5;
  OpAnd = 6; OpXor = 7; OpDup = 8; OpDrop = 9; OpSwap = 10; OpJump = 11;
  OpJumpNZ = 12; OpDec = 13; OpShl = 14; OpHalt = 15;
var
  code: array [0..63] of integer;
  stack: array [0..31] of integer;
  vars: array [0..7] of integer;
  pc, sp, op, t, n, steps: integer;
  running: boolean;
procedure Emit(op: integer);
begin
  code[n] := op; n := n + 1
end;
begin
  n := 0;
  { v0 := 3000; v1 := 0; repeat v1 := (v1 * 3 + v0) and 65535 xor (v0 shl 1); v0 := v0 - 1 until v0 = 0 }
  Emit(OpPush); Emit(3000); Emit(OpStore); Emit(0);
  Emit(OpPush); Emit(0); Emit(OpStore); Emit(1);
  { loop: 8 }
  Emit(OpLoad); Emit(1); Emit(OpPush); Emit(3); Emit(OpMul);
  Emit(OpLoad); Emit(0); Emit(OpAdd);
  Emit(OpPush); Emit(65535); Emit(OpAnd);
  Emit(OpLoad); Emit(0); Emit(OpPush); Emit(1); Emit(OpShl); Emit(OpXor);
  Emit(OpStore); Emit(1);
  Emit(OpLoad); Emit(0); Emit(OpDec); Emit(OpDup); Emit(OpStore); Emit(0);
  Emit(OpDup); Emit(OpDrop); Emit(OpPush); Emit(0); Emit(OpSwap); Emit(OpSub);
  Emit(OpJumpNZ); Emit(8);
  Emit(OpHalt);
  pc := 0; sp := 0; steps := 0; running := true;
  while running do begin
    op := code[pc]; pc := pc + 1; steps := steps + 1;
    case op of
      OpPush: begin stack[sp] := code[pc]; sp := sp + 1; pc := pc + 1 end;
      OpLoad: begin stack[sp] := vars[code[pc]]; sp := sp + 1; pc := pc + 1 end;
      OpStore: begin sp := sp - 1; vars[code[pc]] := stack[sp]; pc := pc + 1 end;
      OpAdd: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] + stack[sp] end;
      OpSub: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] - stack[sp] end;
      OpMul: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] * stack[sp] end;
      OpAnd: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] and stack[sp] end;
      OpXor: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] xor stack[sp] end;
      OpDup: begin stack[sp] := stack[sp - 1]; sp := sp + 1 end;
      OpDrop: sp := sp - 1;
      OpSwap: begin t := stack[sp - 1]; stack[sp - 1] := stack[sp - 2]; stack[sp - 2] := t end;
      OpJump: pc := code[pc];
      OpJumpNZ: begin sp := sp - 1; if stack[sp] <> 0 then pc := code[pc] else pc := pc + 1 end;
      OpDec: stack[sp - 1] := stack[sp - 1] - 1;
      OpShl: begin sp := sp - 1; stack[sp - 1] := stack[sp - 1] shl stack[sp] end;
      OpHalt: running := false
    end
  end;
  writeln(vars[1], ' ', steps)
end.
